#pragma once

#include "sheets/gradingresults.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

// Output forms: the JSON object of the scan command, a readable table, and
// CSV files of the students and of the item analysis.
QByteArray resultsJson(const ScanResults &results);
QString resultsTable(const ScanResults &results);
// The students' CSV has a row for every graded sheet and every page or typed
// paper that could not be graded (its score and out_of empty, its reason as
// the review), in the order of their sources and pages.
QByteArray sheetsCsv(const QList<GradedSheet> &sheets, const QList<UnreadPage> &unread = {});
QByteArray itemsCsv(const QList<ItemStats> &items);

} // namespace velmora
