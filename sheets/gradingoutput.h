#pragma once

#include "sheets/gradingresults.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace velmora {

// Output forms: the JSON object of the scan command (each answer with its
// position, number, marked, correct and status, then its kind "multi",
// "truefalse" or "writein", whether it is right, and choice: which of the
// question's answers was given, 1 the right one, 2.. the wrong ones in the
// question's stored order, 0 none, so that runs join into one report), a
// readable table, and CSV files of the students and of the item analysis.
QByteArray resultsJson(const ScanResults &results);
// A figure as the outputs give it: rounded to four decimals.
double roundedFigure(double value);
QString resultsTable(const ScanResults &results);
// The students' CSV has a row for every graded sheet and every page or typed
// paper that could not be graded (its score and out_of empty, its reason as
// the review), in the order of their sources and pages.
// With absent (graded with a class list) a name column follows the student
// number and each absent student gets a row at the end, "Absent" its review.
QByteArray sheetsCsv(const QList<GradedSheet> &sheets, const QList<UnreadPage> &unread = {},
                     const std::optional<QList<ClassStudent>> &absent = std::nullopt);
QByteArray itemsCsv(const QList<ItemStats> &items);

} // namespace velmora
