#include "sheets/scan/sheetpdf.h"

#include "papers/paper.h"
#include "papers/layout.h"
#include "papers/render/pdfsurface.h"
#include "sheets/scan/sheetcode.h"
#include "sheets/sheetlayout.h"

namespace velmora {

Status checkAnswerSheets(const AppState &state, QSizeF areaMm, const QList<Serial> &papers, int studentDigits)
{
    if (studentDigits < 0 || studentDigits > kMaxStudentDigits)
        return Status::error(kStudentDigitsMessage);
    for (const Serial &paper : papers) {
        if (paper.count < 1 || paper.count > state.recHeader.nQuesCount)
            return Status::error(kInvalidPrintNumMessage);
        if (paper.count > kMaxSheetPositions)
            return Status::error(kSheetTooLongMessage);
    }
    if (areaMm.width() < kSheetFrameWidth || areaMm.height() < kSheetFrameHeight)
        return Status::error(kSheetPageTooSmallMessage);
    return Status::ok();
}

namespace {

// Draws the sheet pages of one paper, each but the document's first on a
// new page.
Status drawSheet(const TestHeader &header, Surface &surface, QSizeF areaMm, const Paper &paper, int studentDigits,
                 bool &firstPage)
{
    for (const SheetPage &page : layoutAnswerSheet(header, paper, studentDigits)) {
        const CodeMatrix code = encodeSheetCode(encodePayload(page.payload));
        if (code.size == 0)
            return Status::error(QStringLiteral("The code of the answer sheet could not be made."));
        if (!firstPage)
            surface.newPage();
        firstPage = false;
        drawSheetPage(surface, page, code, areaMm);
    }
    return Status::ok();
}

} // namespace

Status printAnswerSheets(AppState &state, Surface &surface, QSizeF areaMm, const QList<Serial> &papers,
                         int studentDigits, bool withPapers, const Progress &progress,
                         const QList<ClassStudent> &students)
{
    Status status = checkAnswerSheets(state, areaMm, papers, studentDigits);
    bool firstPage = true;
    for (qsizetype i = 0; status && i < papers.size(); ++i) {
        // One draw serves the paper and its sheet.
        Paper paper;
        status = makePaper(state, papers[i], paper);
        paper.student = students.value(i);
        if (status && withPapers) {
            if (!firstPage)
                surface.newPage();
            firstPage = false;
            drawPaper(surface, paper);
        }
        if (status)
            status = drawSheet(state.recHeader, surface, areaMm, paper, studentDigits, firstPage);
        if (status && stopAsked(progress, int(i + 1), int(papers.size())))
            status = Status::cancelled(kPrintingCancelled);
    }
    if (!status) {
        surface.abortDoc();
        return status;
    }
    return surface.endDoc();
}

Status renderSheetsToPdf(AppState &state, const QList<Serial> &papers, int studentDigits, bool withPapers,
                         QIODevice &device, const QPageLayout &layout, const Progress &progress,
                         const QList<ClassStudent> &students)
{
    return drawPdf(state, device, layout, [&](PdfSurface &surface) {
        return printAnswerSheets(state, surface, layout.paintRect(QPageLayout::Millimeter).size(), papers,
                                 studentDigits, withPapers, progress, students);
    });
}

} // namespace velmora
