#pragma once

#include "papers/classlist.h"
#include "sheets/sheetgrading.h"

namespace velmora {

// Matches graded sheets with a class list by student number: each sheet of a
// student on the list gets the name; a sheet whose number is not on the list,
// or that has no number to look up, is listed for review; the students of the
// list without a sheet become results.absent, in list order. The outputs of
// results then name the students (a name column, the absent listed).
void gradeWithClassList(ScanResults &results, const ClassList &list);

} // namespace velmora
