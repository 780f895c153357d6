#pragma once

#include "database/questionkind.h"
#include "papers/classlist.h"
#include "sheets/gradingresults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

class Surface;

// What a position of a graded sheet shows the student when the sheet goes
// back: right, wrong (with the right answer) or still to review.
struct ReturnedMark
{
    enum class Outcome { Right, Wrong, Review };
    int position = 0;
    qint16 number = 0;
    QuestionKind kind = QuestionKind::MultipleChoice;
    Outcome outcome = Outcome::Wrong;
    QString marked;  // as in SheetAnswer: a letter, "right"/"wrong" of a write-in, or ""
    QString correct; // the key's letter; write-in: the answer text
};

// A graded sheet as it goes back to its student: who, the paper, the score,
// the marks by position and the pages read (indexes into the readings
// graded), with the name of its file.
struct ReturnedSheet
{
    QString student; // as read; empty or with "?" when not readable
    QString name;    // from the class list; empty when not on one
    QString serial;
    int score = 0;
    int outOf = 0;
    QList<ReturnedMark> marks;
    QList<int> readings;
    QString fileName; // "Byron, Zoe 0042017.pdf"
};

// The marks of answers, in their order.
QList<ReturnedMark> returnedMarks(const QList<SheetAnswer> &answers);

// The sheet's content as it goes back (no file name yet).
ReturnedSheet returnedSheet(const GradedSheet &sheet);

// Whether a sheet names a student who can be told apart: a number read whole.
bool hasStudentNumber(const QString &student);

// The graded sheets of results to go back, in the order they are printed:
// with a class list, its students in list order (a student with two sheets:
// by serial), then the sheets not matched to a student of it; without one,
// by student number, then serial, the sheets without a readable number last.
// Each has its file name (returnedFileName), unique in the folder.
QList<ReturnedSheet> returnedSheets(const ScanResults &results, const ClassList *list = nullptr);

// The file name of a returned sheet, safe on Windows, macOS and Linux:
// "NAME NUMBER.pdf" for a student of the class list, "NUMBER SERIAL.pdf" for
// a number not on a list, "SERIAL.pdf" without a number read whole. Letters
// with accents are kept (in composed form); control characters and
// < > : " / \ | ? * become "_"; runs of blanks become one; leading and
// trailing blanks and dots go; the name part is cut to 100 characters.
QString returnedFileName(const ReturnedSheet &sheet);
// The part of a file name made safe, as above (without ".pdf").
QString safeFileNamePart(const QString &text);
// Makes the file names of sheets unique, letter case aside (as Windows and
// macOS compare them): each name given more than once gets its serial added
// ("Byron, Zoe 0042017 238-40.pdf"), a name still repeated " (2)", " (3)"...
void makeFileNamesUnique(QList<ReturnedSheet> &sheets);

// The file of all returned sheets in one, in the same folder.
inline const QString kAllReturnedSheetsFileName = QStringLiteral("All graded sheets.pdf");

// The heading of each page of a returned sheet:
// "Zoe Byron (0042017)   Paper 238-40   Score 14 of 20".
QString returnedHeading(const ReturnedSheet &sheet);
// One line per position: "3. Question 12: B, wrong; the right answer is D".
QStringList returnedPositionLines(const ReturnedSheet &sheet);

// Draws the heading at the top of a page of width millimetres and returns
// the height it took.
double drawReturnedHeading(Surface &surface, const ReturnedSheet &sheet, double width);
// Draws the list of positions under the heading on pages of width x height
// millimetres, starting on the current page, in columns, on as many pages as
// it takes (each page after the first with the heading again). newPage, when
// given, starts a page instead of surface.newPage() (a surface over a painter
// begun by its caller).
void drawReturnedPositions(Surface &surface, const ReturnedSheet &sheet, double width, double height,
                           const std::function<void()> &newPage = {});

// Grades for a spreadsheet: "Student number,Name,Score,Out of,Percent", one
// row per returned sheet in their order, percent with one decimal
// (round(100 * score / out of, 1); empty when out of is 0), UTF-8, CR LF.
QByteArray gradesCsv(const QList<ReturnedSheet> &sheets);
// Grades in the columns Moodle's grade import maps: "ID number" (the student
// number, to map to the user field "ID number") and "Grade" (the percent, to
// map to a grade item with maximum grade 100); sheets without a readable
// number are left out.
QByteArray gradesMoodleCsv(const QList<ReturnedSheet> &sheets);

} // namespace velmora
