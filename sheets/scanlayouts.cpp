#include "sheets/scanlayouts.h"

namespace velmora {

std::optional<SheetPage> sheetPageOf(const PaperSource &source, const SheetPayload &payload)
{
    if (payload.test != testIdentity(source.header) || payload.seed < 1 || payload.count < 1 ||
        payload.count > source.header.nQuesCount || payload.studentDigits < 0 ||
        payload.studentDigits > kMaxStudentDigits)
        return std::nullopt;
    Paper paper;
    if (!makePaper(source, Serial{payload.seed, payload.count}, paper))
        return std::nullopt;
    const QList<SheetPage> pages = layoutAnswerSheet(source.header, paper, payload.studentDigits);
    if (pages.size() != payload.pages || payload.page < 1 || payload.page > pages.size())
        return std::nullopt;
    return pages[payload.page - 1];
}

ScanLayouts scanLayouts(std::shared_ptr<const PaperSource> source)
{
    ScanLayouts layouts;
    layouts.test = testIdentity(source->header);
    layouts.layouts = [source](const SheetPayload &payload) { return sheetPageOf(*source, payload); };
    return layouts;
}

ScanLayouts scanLayouts(AppState &state)
{
    auto source = std::make_shared<PaperSource>();
    (void)readPaperSource(state, *source);
    return scanLayouts(std::shared_ptr<const PaperSource>(std::move(source)));
}

LayoutLookup sheetLayouts(AppState &state)
{
    return scanLayouts(state).layouts;
}

} // namespace velmora
