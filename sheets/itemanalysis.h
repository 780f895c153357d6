#pragma once

#include "sheets/gradingresults.h"

#include <QList>

namespace velmora {

// The item analysis over graded sheets (also of answers typed by hand).
QList<ItemStats> analyzeItems(const QList<GradedSheet> &sheets);

} // namespace velmora
