#include "sheets/gradingresults.h"
#include "sheets/marks.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A sheet of 20 four-bubble positions with an empty fill around `empty` and
// answers marked at `mark`, so that calibration has a realistic distribution;
// the group under test goes first.
QList<QList<double>> sheetAround(const QList<double> &probe, double empty, double mark)
{
    QList<QList<double>> groups{probe};
    for (int i = 0; i < 19; ++i) {
        QList<double> group(4, empty + 0.01 * (i % 3));
        group[i % 4] = mark - 0.02 * (i % 2);
        groups.append(group);
    }
    return groups;
}

struct Case
{
    const char *what;
    double empty;
    double mark;
    QList<double> probe;
    MarkStatus status;
    int index;
};

TEST(SheetMarks, ReadsEachPositionAgainstItsSheet)
{
    const Case cases[] = {
        {"pen mark", 0.08, 0.92, {0.08, 0.91, 0.07, 0.09}, MarkStatus::Ok, 1},
        {"pencil mark on a pencil sheet", 0.06, 0.48, {0.06, 0.05, 0.07, 0.47}, MarkStatus::Ok, 3},
        {"dark scan: high empty level", 0.22, 0.95, {0.23, 0.22, 0.93, 0.21}, MarkStatus::Ok, 2},
        {"blank", 0.08, 0.9, {0.09, 0.07, 0.08, 0.1}, MarkStatus::Blank, -1},
        {"erasure beside a clear mark", 0.08, 0.9, {0.3, 0.88, 0.08, 0.08}, MarkStatus::Ok, 1},
        {"faint erasure alone", 0.08, 0.9, {0.08, 0.3, 0.08, 0.08}, MarkStatus::Doubtful, -1},
        {"faint erasure alone, pencil sheet", 0.06, 0.5, {0.06, 0.06, 0.2, 0.06}, MarkStatus::Doubtful, -1},
        {"two clear marks", 0.08, 0.9, {0.87, 0.08, 0.9, 0.08}, MarkStatus::Multiple, -1},
        {"three clear marks", 0.08, 0.9, {0.87, 0.85, 0.9, 0.08}, MarkStatus::Multiple, -1},
        {"mark and a dark erasure too close to tell", 0.08, 0.9, {0.6, 0.08, 0.4, 0.08}, MarkStatus::Doubtful, -1},
        {"light mark on a pen sheet is no clear answer", 0.08, 0.92, {0.08, 0.35, 0.08, 0.08}, MarkStatus::Doubtful,
         -1},
        {"True/False pair marked", 0.08, 0.9, {0.08, 0.9}, MarkStatus::Ok, 1},
        {"noise on empty bubbles is no mark", 0.08, 0.9, {0.12, 0.14, 0.1, 0.13}, MarkStatus::Blank, -1},
        // A pencil answer on a sheet filled in pen lies below the pen's level;
        // alone in its row it is the answer, beside anything more it is not.
        {"pencil answer alone on a pen sheet", 0.05, 0.92, {0.05, 0.05, 0.5, 0.04}, MarkStatus::Ok, 2},
        {"light pencil answer alone on a light pen scan", 0.02, 0.85, {0.02, 0.36, 0.02, 0.02}, MarkStatus::Ok, 1},
        {"pencil answer alone, True/False", 0.04, 0.9, {0.45, 0.04}, MarkStatus::Ok, 0},
        {"pencil answer beside an erasure", 0.05, 0.92, {0.05, 0.2, 0.5, 0.05}, MarkStatus::Doubtful, -1},
        {"rubbed-out pen answer alone", 0.08, 0.92, {0.08, 0.08, 0.08, 0.36}, MarkStatus::Doubtful, -1},
        {"rubbed-out pencil answer on a pencil sheet", 0.04, 0.52, {0.04, 0.25, 0.04, 0.04}, MarkStatus::Doubtful,
         -1},
        {"light check mark on a light scan", 0.02, 0.86, {0.02, 0.02, 0.02, 0.15}, MarkStatus::Doubtful, -1},
    };
    for (const Case &c : cases) {
        const QList<MarkReading> read = readMarks(sheetAround(c.probe, c.empty, c.mark));
        EXPECT_EQ(statusName(read[0].status), statusName(c.status)) << c.what;
        EXPECT_EQ(read[0].index, c.index) << c.what;
    }
}

TEST(SheetMarks, CalibrationNeedsNoMarksOnTheSheet)
{
    // A sheet with nothing marked but one faint erasure: the erasure must not
    // become the sheet's mark level and pass for an answer.
    QList<QList<double>> groups(30, QList<double>(4, 0.07));
    groups[12][2] = 0.28;
    const QList<MarkReading> read = readMarks(groups);
    EXPECT_EQ(read[12].status, MarkStatus::Doubtful);
    for (int i : {0, 11, 13, 29})
        EXPECT_EQ(read[i].status, MarkStatus::Blank) << i;
}

TEST(SheetMarks, SheetWhereMostBubblesAreMarkedKeepsItsEmptyLevel)
{
    // Every True/False pair marked twice: the lower quantile lies among the
    // marks, yet they must read as several marks, never as blank.
    const QList<QList<double>> groups(6, QList<double>{0.85, 0.9});
    for (const MarkReading &read : readMarks(groups))
        EXPECT_EQ(read.status, MarkStatus::Multiple);
}

TEST(SheetMarks, StudentColumnsReadLikePositions)
{
    // Ten-bubble columns 0..9, one digit each, one column left empty and one
    // marked twice.
    QList<QList<double>> columns;
    for (int digit : {2, 0, 2, 6, -1, 4, -2, 9}) {
        QList<double> column(10, 0.1);
        if (digit >= 0)
            column[digit] = 0.8;
        if (digit == -2)
            column[3] = column[7] = 0.8;
        columns.append(column);
    }
    const QList<MarkReading> read = readMarks(columns);
    const int expected[] = {2, 0, 2, 6, -1, 4, -1, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i].index, expected[i]) << i;
    EXPECT_EQ(read[4].status, MarkStatus::Blank);
    EXPECT_EQ(read[6].status, MarkStatus::Multiple);
}

} // namespace
