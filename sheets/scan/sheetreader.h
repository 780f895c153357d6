#pragma once

#include "app/appstate.h"
#include "app/progress.h"
#include "app/status.h"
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

// The layout of a sheet page given its payload, or nullopt when the payload
// does not belong to the test (foreign, serial beyond the test). Must be safe
// to call from several threads at once.
using LayoutLookup = std::function<std::optional<SheetPage>(const SheetPayload &)>;

// Reads one page: finds the marks, turns an upside-down page, decodes the
// code, and samples every bubble of its layout. Where it fails, the reading
// carries the reason (unreadReason).
PageReading readSheetPage(const ScanPage &page, const QString &expectedTest, const LayoutLookup &layouts);

// The layouts of the sheets of the loaded test, built from the key of each
// serial number on first use and kept; safe to call from several threads at
// once (building a key reads the test file under a lock). state must outlive
// the lookup.
LayoutLookup sheetLayouts(AppState &state);

// Reads all pages of files on every core; progress(done, total) is called from
// the calling thread as pages are read (first with done 0, once every file is
// opened); when it asks to stop, no further page is begun and the pages not
// read are left out. The readings are in file and page order.
QList<PageReading> readScans(AppState &state, const QStringList &files, const Progress &progress = {});

} // namespace velmora
