#pragma once

#include "base/status.h"
#include "sheets/gradestats.h"
#include "sheets/gradingresults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora {

// The report of a graded set: its sheets, the statistics over them and, when
// it joins the results of several runs, the sheets found in more than one.
struct GradeReport
{
    QString testName;
    QList<GradedSheet> sheets; // each counted once
    QStringList duplicates;    // a sentence per sheet left out as read before
    GradeStats stats;
};

// The report of sheets graded in one run.
GradeReport makeGradeReport(const QString &testName, const QList<GradedSheet> &sheets);

// One results file of the scan command (--json) to join.
struct ResultsFile
{
    QString name; // as the user gave it
    QByteArray json;
};

// Joins the results of several runs (scanners, rooms, days) of one test into
// one report: the sheets in the order of the files, a sheet whose serial
// number and student number were already read in an earlier file counted
// once and named in duplicates. Answers without the "right" and "choice"
// fields of older results count as right when the letter marked is the
// key's. Fails on a file that is not such results, or of another test.
Status mergeResults(const QList<ResultsFile> &files, GradeReport &report);

// The summary as lines of text: "Sheets: 24", "Mean: 14.5 of 20", ...
QStringList reportSummaryLines(const GradeReport &report);
// The questions to look at, one line each: "Question 7: negative discrimination".
QStringList reportFlagLines(const GradeReport &report);
// The summary, the questions to look at and the item table as plain text.
QString reportText(const GradeReport &report);
// The report as one JSON object: test, summary, duplicates, questions.
QByteArray reportJson(const GradeReport &report);

} // namespace velmora
