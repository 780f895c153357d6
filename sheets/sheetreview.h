#pragma once

#include "sheets/sheetreading.h"

#include <QList>
#include <optional>

namespace velmora {

// A position of a page read that was neither one clear answer nor clearly
// blank, so a grader decides what was meant.
struct ReviewPosition
{
    int page = 0;                             // index into the pages read
    int index = 0;                            // index into that page's positions
    MarkStatus asRead = MarkStatus::Doubtful; // what the reader saw
};

// Every position of the sheet pages read that waits for a grader's decision
// (several marks or a doubtful fill, not decided yet), in page and position
// order.
QList<ReviewPosition> positionsToReview(const QList<PageReading> &pages);

// Records the grader's decision on a position: the value of the bubble meant
// (a letter 1..4, Right 1 / Wrong 2), 0 for blank, or nullopt to undo a
// decision (the position is read as asRead again and waits for review).
void decidePosition(PositionReading &position, std::optional<int> meant, MarkStatus asRead);

} // namespace velmora
