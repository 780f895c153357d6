#pragma once

#include "sheets/gradingresults.h"

#include <QList>

namespace velmora {

// The upper and lower group of the discrimination, per sheet: 1 upper, -1
// lower, 0 neither. The sheets are ranked by score / out_of (ties keep their
// order); each group holds round(27 % of the sheets), at least one, and with
// a single sheet there are no groups.
QList<int> scoreGroups(const QList<GradedSheet> &sheets);

// The item analysis over graded sheets (also of answers typed by hand).
QList<ItemStats> analyzeItems(const QList<GradedSheet> &sheets);

} // namespace velmora
