#pragma once

#include "base/status.h"
#include "database/wholefile.h"
#include "sheets/returnedsheets.h"
#include "sheets/scanlayouts.h"
#include "sheets/sheetreading.h"

#include <QList>
#include <QString>

class QIODevice;

namespace velmora {

// The returned sheets as one PDF document written to device (open for
// writing), A4 with the margins of a paper: for each sheet every scanned
// page marked (annotateSheetPage with the right answers shown) under its
// heading (name, paper, score), then the list of its positions on a page of
// its own. readings are the pages graded (the sheets' readings index them);
// the scans are read again from their sources. title is the document's.
// Fails, with device holding a partial document, when a page cannot be read
// or drawn again.
Status renderReturnedPdf(const QList<ReturnedSheet> &sheets, const QList<PageReading> &readings,
                         const LayoutLookup &layouts, QIODevice &device, const QString &title);

// The returned sheets written to folder (made when missing): each to its
// file (fileName), then all of them in one, kAllReturnedSheetsFileName, in
// their order; nothing when there are none. Each file is written whole
// (writeWholeFile, failure wording its failures); stops at the first that
// fails, the files written before it staying.
Status writeReturnedSheets(const QString &folder, const QList<ReturnedSheet> &sheets,
                           const QList<PageReading> &readings, const LayoutLookup &layouts, const QString &testName,
                           WriteFailureText failure = fileErrorMessage);

} // namespace velmora
