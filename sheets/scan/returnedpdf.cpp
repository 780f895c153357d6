#include "sheets/scan/returnedpdf.h"

#include "papers/render/paintersurface.h"
#include "papers/render/pdfpaper.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetimages.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <map>

namespace velmora {

namespace {

// The scan files read so far, by source, so that each is opened once for all
// the files written.
using ScanFiles = std::map<QString, ScanFile>;

Status renderReturned(const QList<ReturnedSheet> &sheets, const QList<PageReading> &readings,
                      const LayoutLookup &layouts, QIODevice &device, const QString &title, ScanFiles &files)
{
    QPdfWriter writer(&device);
    const QPageLayout layout = defaultPaperPageLayout();
    writer.setPageLayout(layout);
    writer.setResolution(300);
    writer.setTitle(title);
    writer.setCreator(kPaperCreator);
    QPainter painter;
    if (!painter.begin(&writer))
        return Status::error(QStringLiteral("The PDF document could not be started."));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF pageMm = layout.paintRect(QPageLayout::Millimeter);
    const QRectF pagePixels(0, 0, writer.width(), writer.height());
    PainterSurface surface(&painter, &writer, pagePixels, paperFont());
    surface.setScale(pageMm.width(), pageMm.height());
    const double pixelsPerMm = pagePixels.width() / pageMm.width();

    bool first = true;
    const auto nextPage = [&] {
        if (!first)
            writer.newPage();
        first = false;
        surface.setCurrentX(0);
        surface.setCurrentY(0);
    };
    for (const ReturnedSheet &sheet : sheets) {
        for (const int index : sheet.readings) {
            const PageReading &reading = readings.at(index);
            auto file = files.find(reading.source);
            if (file == files.end())
                file = files.emplace(reading.source, ScanFile::open(reading.source)).first;
            const std::optional<SheetPage> sheetLayout = reading.payload ? layouts(*reading.payload) : std::nullopt;
            const ScanPage page = file->second.page(reading.sourcePage - 1);
            const QImage marked =
                sheetLayout ? annotateSheetPage(page.image, reading.frameToImage, *sheetLayout, sheet.marks, true)
                            : QImage();
            if (marked.isNull()) {
                painter.end();
                return Status::error(
                    QStringLiteral("Cannot draw %1 page %2 again").arg(reading.source).arg(reading.sourcePage));
            }
            nextPage();
            const double top = drawReturnedHeading(surface, sheet, pageMm.width()) * pixelsPerMm;
            const QSizeF fitted =
                QSizeF(marked.size()).scaled(pagePixels.width(), pagePixels.height() - top, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((pagePixels.width() - fitted.width()) / 2, top), fitted), marked);
        }
        nextPage();
        drawReturnedPositions(surface, sheet, pageMm.width(), pageMm.height(), nextPage);
    }
    if (!painter.end())
        return Status::error(QStringLiteral("The PDF document could not be finished."));
    return Status::ok();
}

} // namespace

Status renderReturnedPdf(const QList<ReturnedSheet> &sheets, const QList<PageReading> &readings,
                         const LayoutLookup &layouts, QIODevice &device, const QString &title)
{
    ScanFiles files;
    return renderReturned(sheets, readings, layouts, device, title, files);
}

Status writeReturnedSheets(const QString &folder, const QList<ReturnedSheet> &sheets,
                           const QList<PageReading> &readings, const LayoutLookup &layouts, const QString &testName,
                           WriteFailureText failure)
{
    if (sheets.isEmpty())
        return Status::ok();
    if (!QDir().mkpath(folder))
        return Status::error(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    ScanFiles files;
    const auto write = [&](const QString &name, const QList<ReturnedSheet> &some, const QString &title) {
        return writeWholeFile(
            QDir(folder).filePath(name),
            [&](QIODevice &device) { return renderReturned(some, readings, layouts, device, title, files); }, failure);
    };
    for (const ReturnedSheet &sheet : sheets) {
        if (Status status = write(sheet.fileName, {sheet}, testName + QStringLiteral(": ") + returnedHeading(sheet));
            !status)
            return status;
    }
    return write(kAllReturnedSheetsFileName, sheets, testName);
}

} // namespace velmora
