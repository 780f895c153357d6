// Graded sheets going back to the students: what each position shows, the
// order and the file names of the returned sheets, and the grades files.

#include "database/questionkind.h"
#include "papers/recordingsurface.h"
#include "sheets/returnedsheets.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

GradedSheet sheet(const QString &student, const QString &serial, int score = 0, int outOf = 0, const QString &name = {})
{
    GradedSheet graded;
    graded.student = student;
    graded.serial = serial;
    graded.score = score;
    graded.outOf = outOf;
    graded.name = name;
    return graded;
}

SheetAnswer answer(int position, qint16 number, QuestionKind kind, const QString &marked, const QString &correct,
                   bool right, bool review = false)
{
    SheetAnswer a;
    a.position = position;
    a.number = number;
    a.kind = kind;
    a.marked = marked;
    a.correct = correct;
    a.right = right;
    a.review = review;
    return a;
}

ClassStudent student(const QString &number, const QString &name)
{
    ClassStudent s;
    s.number = number;
    s.name = name;
    return s;
}

QStringList fileNamesOf(const QList<ReturnedSheet> &sheets)
{
    QStringList names;
    for (const ReturnedSheet &s : sheets)
        names << s.fileName;
    return names;
}

TEST(ReturnedSheets, EachPositionShowsRightWrongWithTheKeyOrStillToReview)
{
    GradedSheet graded = sheet(QStringLiteral("51"), QStringLiteral("238-40"), 2, 6, QStringLiteral("Ben Roux"));
    graded.answers = {
        answer(1, 12, QuestionKind::MultipleChoice, QStringLiteral("B"), QStringLiteral("B"), true),
        answer(2, 7, QuestionKind::MultipleChoice, QStringLiteral("C"), QStringLiteral("A"), false),
        answer(3, 30, QuestionKind::MultipleChoice, QString(), QStringLiteral("D"), false),
        answer(4, 2, QuestionKind::MultipleChoice, QStringLiteral("A"), QStringLiteral("A"), false, true),
        answer(5, 9, QuestionKind::WriteIn, QStringLiteral("wrong"), QStringLiteral("Paris"), false),
        answer(6, 4, QuestionKind::TrueFalse, QStringLiteral("A"), QStringLiteral("A"), true),
    };
    graded.readings = {3, 4};
    const ReturnedSheet returned = returnedSheet(graded);

    using Outcome = ReturnedMark::Outcome;
    ASSERT_EQ(returned.marks.size(), 6);
    EXPECT_EQ(returned.marks[0].outcome, Outcome::Right);
    EXPECT_EQ(returned.marks[1].outcome, Outcome::Wrong);
    EXPECT_EQ(returned.marks[3].outcome, Outcome::Review); // a review outranks what was read
    EXPECT_EQ(returned.readings, (QList<int>{3, 4}));
    EXPECT_EQ(returnedHeading(returned), QStringLiteral("Ben Roux (51)   Paper 238-40   Score 2 of 6"));
    EXPECT_EQ(returnedPositionLines(returned),
              (QStringList{QStringLiteral("1. Question 12: B, right"),
                           QStringLiteral("2. Question 7: C, wrong; the right answer is A"),
                           QStringLiteral("3. Question 30: no answer, wrong; the right answer is D"),
                           QStringLiteral("4. Question 2: still to review"),
                           QStringLiteral("5. Question 9: judged wrong, wrong; the right answer is Paris"),
                           QStringLiteral("6. Question 4: A, right")}));

    EXPECT_EQ(returnedHeading(returnedSheet(sheet(QStringLiteral("0042017"), QStringLiteral("1-5"), 1, 5))),
              QStringLiteral("Student 0042017   Paper 1-5   Score 1 of 5"));
    EXPECT_EQ(returnedHeading(returnedSheet(sheet(QStringLiteral("4?1"), QStringLiteral("1-5"), 1, 5))),
              QStringLiteral("Student number not read   Paper 1-5   Score 1 of 5"));
}

TEST(ReturnedSheets, ListOfPositionsRunsOnInColumnsAndPages)
{
    ReturnedSheet returned;
    returned.student = QStringLiteral("7");
    returned.serial = QStringLiteral("3-120");
    for (int p = 1; p <= 120; ++p)
        returned.marks.append({p, qint16(p), QuestionKind::MultipleChoice, ReturnedMark::Outcome::Right,
                               QStringLiteral("A"), QStringLiteral("A")});
    RecordingSurface surface;
    surface.setLineHeightAtSize10(10);
    surface.setScale(300, 250);
    // Lines 9 units high below the heading: 25 a column, two columns a page,
    // so 120 lines take 3 pages.
    drawReturnedPositions(surface, returned, 300, 250);
    const QStringList texts = surface.texts();
    EXPECT_EQ(surface.page(), 3);
    EXPECT_EQ(texts.count(returnedHeading(returned)), 3); // the heading on every page
    EXPECT_TRUE(texts.contains(QStringLiteral("120. Question 120: A, right")));
    double rightmost = 0;
    for (const RecordingSurface::Op &op : surface.ops()) {
        if (op.kind == RecordingSurface::OpKind::Text) {
            EXPECT_LE(op.y + surface.lineHeight(), 250.0 + 1e-9) << qPrintable(op.text);
            rightmost = std::max(rightmost, op.x);
        }
    }
    EXPECT_GT(rightmost, 0); // a second column
}

// The file name of every kind of sheet, and what makes it safe.
TEST(ReturnedSheets, FileNamesAreSafeEverywhereAndUnique)
{
    struct Case
    {
        QString student, name, serial, expected;
    };
    const QList<Case> cases = {
        {QStringLiteral("0042017"), QStringLiteral("Byron, Zoe"), QStringLiteral("238-40"),
         QStringLiteral("Byron, Zoe 0042017.pdf")},
        // accents kept, composed
        {QStringLiteral("5"), QString::fromUtf8("Zoe\u0308 N\u00fa\u00f1ez"), QStringLiteral("1-2"),
         QString::fromUtf8("Zo\u00eb N\u00fa\u00f1ez 5.pdf")},
        // characters Windows refuses, control characters, runs of blanks
        {QStringLiteral("6"), QStringLiteral("A<b>:c\"d/e\\f|g?h*i\tj  k\x01l"), QStringLiteral("1-2"),
         QStringLiteral("A_b__c_d_e_f_g_h_i j k_l 6.pdf")},
        // leading dots and blanks (hidden files), trailing dots
        {QStringLiteral("8"), QStringLiteral(" ..Dot. "), QStringLiteral("1-2"), QStringLiteral("Dot. 8.pdf")},
        // no list, or a number not on it: the number and the serial
        {QStringLiteral("51"), QString(), QStringLiteral("238-40"), QStringLiteral("51 238-40.pdf")},
        // no number read whole: the serial alone
        {QStringLiteral("4?1"), QString(), QStringLiteral("238-41"), QStringLiteral("238-41.pdf")},
        {QString(), QString(), QStringLiteral("238-42"), QStringLiteral("238-42.pdf")},
    };
    for (const Case &c : cases) {
        ReturnedSheet returned;
        returned.student = c.student;
        returned.name = c.name;
        returned.serial = c.serial;
        EXPECT_EQ(returnedFileName(returned), c.expected) << qPrintable(c.name);
    }
    EXPECT_EQ(safeFileNamePart(QStringLiteral("CON")), QStringLiteral("_CON"));
    EXPECT_EQ(safeFileNamePart(QStringLiteral("lpt1.txt")), QStringLiteral("_lpt1.txt"));
    EXPECT_EQ(safeFileNamePart(QStringLiteral("...")), QStringLiteral("_"));
    EXPECT_EQ(safeFileNamePart(QString(300, u'x')).size(), 100);

    // One student with two papers, the same paper scanned twice without a
    // number, a student whose name differs in letter case only from another
    // file: each file is its own.
    ScanResults results;
    results.sheets = {sheet(QStringLiteral("7"), QStringLiteral("10-5"), 1, 5, QStringLiteral("Cleo Tan")),
                      sheet(QStringLiteral("7"), QStringLiteral("9-5"), 1, 5, QStringLiteral("cleo tan")),
                      sheet(QString(), QStringLiteral("11-5")), sheet(QString(), QStringLiteral("11-5")),
                      sheet(QStringLiteral("3"), QStringLiteral("12-5"), 1, 5, QStringLiteral("All graded sheets"))};
    EXPECT_EQ(fileNamesOf(returnedSheets(results)),
              (QStringList{QStringLiteral("All graded sheets 3.pdf"), QStringLiteral("cleo tan 7 9-5.pdf"),
                           QStringLiteral("Cleo Tan 7 10-5.pdf"), QStringLiteral("11-5.pdf"),
                           QStringLiteral("11-5 (2).pdf")}));
}

TEST(ReturnedSheets, OrderIsTheClassListsThenByNumberAndSerial)
{
    ScanResults results;
    results.sheets = {sheet(QStringLiteral("51"), QStringLiteral("4-5")),
                      sheet(QStringLiteral("9"), QStringLiteral("3-5"), 0, 5, QStringLiteral("Dan Ode")),
                      sheet(QString(), QStringLiteral("1-5")),
                      sheet(QStringLiteral("0042017"), QStringLiteral("2-5"), 0, 5, QStringLiteral("Zoe Byron")),
                      sheet(QStringLiteral("7"), QStringLiteral("12-5")),
                      sheet(QStringLiteral("7"), QStringLiteral("5-5"))};
    ClassList list;
    list.students = {student(QStringLiteral("0042017"), QStringLiteral("Zoe Byron")),
                     student(QStringLiteral("3"), QStringLiteral("Absent Al")),
                     student(QStringLiteral("9"), QStringLiteral("Dan Ode"))};
    EXPECT_EQ(fileNamesOf(returnedSheets(results, &list)),
              (QStringList{QStringLiteral("Zoe Byron 0042017.pdf"), QStringLiteral("Dan Ode 9.pdf"),
                           QStringLiteral("7 5-5.pdf"), QStringLiteral("7 12-5.pdf"), QStringLiteral("51 4-5.pdf"),
                           QStringLiteral("1-5.pdf")}));
    // Without a list: by the number's value, then serial; no number last.
    EXPECT_EQ(fileNamesOf(returnedSheets(results)),
              (QStringList{QStringLiteral("7 5-5.pdf"), QStringLiteral("7 12-5.pdf"), QStringLiteral("Dan Ode 9.pdf"),
                           QStringLiteral("51 4-5.pdf"), QStringLiteral("Zoe Byron 0042017.pdf"),
                           QStringLiteral("1-5.pdf")}));
}

TEST(ReturnedSheets, GradesAndMoodleGradesCsvAreExact)
{
    ScanResults results;
    results.sheets = {
        sheet(QStringLiteral("51"), QStringLiteral("4-5"), 2, 3),
        sheet(QStringLiteral("0042017"), QStringLiteral("2-5"), 7, 8, QString::fromUtf8("Byron, Zo\u00eb")),
        sheet(QStringLiteral("?12"), QStringLiteral("1-5"), 0, 0)};
    ClassList list;
    list.students = {student(QStringLiteral("0042017"), QString::fromUtf8("Byron, Zo\u00eb"))};
    const QList<ReturnedSheet> sheets = returnedSheets(results, &list);
    EXPECT_EQ(gradesCsv(sheets), QByteArray("Student number,Name,Score,Out of,Percent\r\n"
                                            "0042017,\"Byron, Zo\xc3\xab\",7,8,87.5\r\n"
                                            "51,,2,3,66.7\r\n"
                                            "?12,,0,0,\r\n"));
    EXPECT_EQ(gradesMoodleCsv(sheets), QByteArray("ID number,Grade\r\n"
                                                  "0042017,87.5\r\n"
                                                  "51,66.7\r\n"));
}

} // namespace
