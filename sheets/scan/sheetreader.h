#pragma once

#include "app/appstate.h"
#include "app/status.h"
#include "sheets/sheetlayout.h"
#include "sheets/sheetreading.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

namespace velmora {

// One page of a scan file, as an 8-bit grey image.
struct ScanPage
{
    QString source;
    int sourcePage = 1;
    QImage image;       // Format_Grayscale8; null when it could not be read
    QString error;      // why the page could not be read
};

// Reads every page of the scan files: PDF (rendered at the resolution of the
// page's images, at least 150 dpi), PNG, JPEG, TIFF (every frame). Calls
// visit for each page in file order; a file that cannot be read at all gives
// one page with its error.
void forEachScanPage(const QStringList &files, const std::function<void(ScanPage &&)> &visit);

// The layout of a sheet page given its payload, or nullopt when the payload
// does not belong to the test (foreign, serial beyond the test). Must be safe
// to call from several threads at once.
using LayoutLookup = std::function<std::optional<SheetPage>(const SheetPayload &)>;

// Reads one page: finds the marks, turns an upside-down page, decodes the
// code, and samples every bubble of its layout. Where it fails, the reading
// carries the reason (unreadReason).
PageReading readSheetPage(const ScanPage &page, const QString &expectedTest, const LayoutLookup &layouts);

// Reads all pages of files on every core; progress(done, total) after each
// page (total grows as files are opened); a set cancel flag stops early. The
// readings are in file and page order.
QList<PageReading> readScans(AppState &state, const QStringList &files,
                             const std::function<void(int, int)> &progress = {},
                             const std::atomic_bool *cancel = nullptr);

} // namespace velmora
