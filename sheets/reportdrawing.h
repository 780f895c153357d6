#pragma once

#include "sheets/gradereport.h"
#include "sheets/gradestats.h"

#include <QRectF>

namespace velmora {

class Surface;

// The charts and the printed report of a graded set, drawn with the lines,
// rectangles, circles and text of a Surface in its units (the report scales
// its pages to millimetres), so that a PDF and a window draw the same.

// The number of sheets per score: a bar per score up to 40 points, else per
// tenth of the range; scores on the bottom axis, sheets on the left.
void drawScoreHistogram(Surface &surface, const GradeStats &stats, const QRectF &area);

// Each question as a ring at its difficulty (across, 0 to 1) and
// discrimination (up, -1 to 1); a question to look at is a filled square
// named by its number. Thin lines mark the flag thresholds.
void drawItemChart(Surface &surface, const GradeStats &stats, const QRectF &area);

// The report on pages of width x height millimetres: the test, the summary,
// the sheets read twice, the histogram and the chart, then the questions to
// look at and the item table, on as many pages as it takes. Leaves the
// document open (the caller ends it).
void drawGradeReport(Surface &surface, const GradeReport &report, double width, double height);

} // namespace velmora
