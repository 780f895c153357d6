#pragma once

#include "base/status.h"
#include "sheets/gradereport.h"

class QIODevice;

namespace velmora {

// The report of a graded set as a PDF on the papers' page (A4 or Letter as
// the papers are printed), titled with the test's name: what the command
// line's report --pdf and the grading windows' Save Report… write.
Status writeGradeReportPdf(const GradeReport &report, QIODevice &device);

} // namespace velmora
