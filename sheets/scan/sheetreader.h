#pragma once

#include "base/progress.h"
#include "sheets/scanlayouts.h"
#include "sheets/sheetlayout.h"
#include "sheets/scan/scanpages.h"
#include "sheets/sheetreading.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

// Reads one page: finds the marks, turns an upside-down page, decodes the
// code, and samples every bubble of its layout. Where it fails, the reading
// carries the reason (unreadReason).
PageReading readSheetPage(const ScanPage &page, const QString &expectedTest, const LayoutLookup &layouts);

// Reads all pages of files on every core; progress(done, total) is called from
// the calling thread as pages are read (first with done 0, once every file is
// opened); when it asks to stop, no further page is begun and the pages not
// read are left out. The readings are in file and page order. Pages are read
// against layouts (scanLayouts) and nothing else of the test.
QList<PageReading> readScans(const QStringList &files, const ScanLayouts &layouts, const Progress &progress = {});

} // namespace velmora
