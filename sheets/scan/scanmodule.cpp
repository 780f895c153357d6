// The entry points of the scan module (velmora_scan): each forwards to the
// function of the same name in sheets/scan/.

#include "sheets/scan/scanlayer.h"

#include <QtGlobal>

namespace velmora {

namespace {

class ScanModule final : public ScanLayer
{
public:
    Status printAnswerSheets(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                             int studentDigits, bool withPapers, const Progress &progress,
                             const QList<ClassStudent> &students) const override
    {
        return velmora::printAnswerSheets(state, surface, areaMm, papers, studentDigits, withPapers, progress,
                                          students);
    }

    Status renderSheetsToPdf(AppState &state, const QList<Serial> &papers, int studentDigits, bool withPapers,
                             QIODevice &device, const QPageLayout &layout, const Progress &progress,
                             const QList<ClassStudent> &students) const override
    {
        return velmora::renderSheetsToPdf(state, papers, studentDigits, withPapers, device, layout, progress,
                                          students);
    }

    QList<PageReading> readScans(const QStringList &files, const ScanLayouts &layouts,
                                 const Progress &progress) const override
    {
        return velmora::readScans(files, layouts, progress);
    }

    void forEachScanPage(const QStringList &files, const std::function<void(ScanPage &&)> &visit) const override
    {
        velmora::forEachScanPage(files, visit);
    }

    ScanFile openScanFile(const QString &path) const override { return ScanFile::open(path); }

    ScanPage scanFilePage(const ScanFile &file, int index) const override { return file.page(index); }

    QImage cropFrameRect(const QImage &page, const std::array<double, 9> &frameToImage, const QRectF &rect,
                         double pxPerMm) const override
    {
        return velmora::cropFrameRect(page, frameToImage, rect, pxPerMm);
    }

    QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage, const SheetPage &layout,
                             const QList<SheetAnswer> &answers) const override
    {
        return velmora::annotateSheetPage(page, frameToImage, layout, answers);
    }

    Status writeReturnedSheets(const QString &folder, const QList<ReturnedSheet> &sheets,
                               const QList<PageReading> &readings, const LayoutLookup &layouts, const QString &testName,
                               WriteFailureText failure) const override
    {
        return velmora::writeReturnedSheets(folder, sheets, readings, layouts, testName, failure);
    }
};

} // namespace

} // namespace velmora

extern "C" Q_DECL_EXPORT const velmora::ScanLayer *velmora_scan_layer(int version)
{
    static const velmora::ScanModule module;
    return version == velmora::ScanLayer::kVersion ? &module : nullptr;
}
