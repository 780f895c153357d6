#pragma once

#include "sheets/sheetlayout.h"
#include "sheets/sheetreading.h"

#include <QPointF>
#include <opencv2/core.hpp>

#include <functional>
#include <vector>

namespace velmora {

// Mean ink of a bubble: 0 paper white .. 1 as dark as the printed marks,
// against the paper round it.
double bubbleFill(const cv::Mat &page, const cv::Matx33d &map, QPointF centre, const cv::Mat &white,
                  double whiteScale, double markReflectance);

// Reads every row and student-number column of layout into reading, with
// fill giving each bubble's ink (as bubbleFill): the fills, the decisions on
// them, the values of the positions and the student number. A group marked
// in doubtful (rows, then columns) is read as doubtful unless it holds two
// clear marks.
void readBubbles(const SheetPage &layout, const std::function<double(const Bubble &)> &fill, PageReading &reading,
                 const std::vector<bool> &doubtful = {});

} // namespace velmora
