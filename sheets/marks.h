#pragma once

#include "sheets/sheetreading.h"

#include <QList>

namespace velmora {

// The fill levels of one sheet, learned from all its bubbles: where an empty
// bubble lies and where a deliberate mark lies, both on the 0 (paper white)
// .. 1 (printed black) scale of the fill values.
struct MarkCalibration
{
    double empty = 0;  // typical fill of an empty bubble (outline and print bleed)
    double marked = 1; // typical fill of a deliberate mark
};

// How one group of bubbles (a position's answers, or one student-number
// column) reads.
struct MarkReading
{
    MarkStatus status = MarkStatus::Blank;
    int index = -1; // Ok: the marked bubble's index within its group
};

// Learns the sheet's levels from the fills of every bubble on it, grouped as
// they are read. Most bubbles of a sheet are empty, so the empty level comes
// from the lower part of the distribution; the mark level from the fills that
// stand clearly above it. A sheet with no clear mark at all keeps a mark level
// far enough above the empty one that a faint fill cannot pass for a mark.
MarkCalibration calibrateMarks(const QList<QList<double>> &groups);

// Reads one group against the sheet's levels. A clear mark with only faint
// fills beside it (an erasure) is that answer, and so is a lighter mark (a
// pencil answer on a sheet filled in pen) standing alone among clearly empty
// bubbles; two clear marks are Multiple; a faint fill without a clear mark, or
// two fills too close to tell which was meant, is Doubtful; nothing above the
// empty level is Blank.
MarkReading classifyMarks(const QList<double> &fills, const MarkCalibration &levels);

// Both steps over a whole sheet, one reading per group.
QList<MarkReading> readMarks(const QList<QList<double>> &groups);

} // namespace velmora
