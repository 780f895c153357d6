#pragma once

#include "base/appstate.h"
#include "sheets/gradingresults.h"
#include "sheets/sheetreading.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Putting the pages read together by the paper they belong to, before they
// are graded: which pages make one filled-in sheet, which cannot be graded,
// and the reasons of the student number and of repeated sheets.

namespace velmora {

// The pages read of one filled-in sheet: which reading stands for each page,
// and how many more times an identical page was read.
struct SheetCopy
{
    qint16 seed = 0;
    qint16 count = 0;
    int pages = 1;
    int studentDigits = 0;
    QString student;            // a digit read on any page fills its column
    QMap<int, int> pageReading; // page -> index of its reading
    QMap<int, int> repeats;     // page -> further readings of the same marks
    int first = 0;              // index of its first reading
};

// Why a page cannot be graded as a sheet of the loaded test; empty when it can.
QString unreadReasonOf(const PageReading &reading, const QString &identity, const TestHeader &header);

// Puts a page with the sheet it belongs to: first a sheet of the same serial
// and the same student number read, then one whose number fits where a
// column could not be read. A page already there with other marks means
// another sheet.
void addToSheets(QList<SheetCopy> &copies, const QList<PageReading> &readings, int index);

// "twice", "3 times".
QString timesRead(int times);

// The reasons of the student number: a column read clearly on no page.
QStringList studentReasons(const SheetCopy &copy, const QList<PageReading> &readings);

// Two sheets of one paper that may be the same student's are both listed,
// each naming the other.
void listDuplicates(const QList<SheetCopy> &copies, const QList<PageReading> &readings, QList<GradedSheet> &sheets);

} // namespace velmora
