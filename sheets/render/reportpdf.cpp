#include "sheets/render/reportpdf.h"

#include "papers/render/pdfpaper.h"
#include "papers/render/pdfsurface.h"
#include "sheets/reportdrawing.h"

namespace velmora {

Status writeGradeReportPdf(const GradeReport &report, QIODevice &device)
{
    AppState titled;
    titled.recHeader.strTestName = report.testName;
    const QPageLayout layout = defaultPaperPageLayout();
    const QRectF page = layout.paintRect(QPageLayout::Millimeter);
    return drawPdf(titled, device, layout, [&](PdfSurface &surface) {
        drawGradeReport(surface, report, page.width(), page.height());
        return surface.endDoc();
    });
}

} // namespace velmora
