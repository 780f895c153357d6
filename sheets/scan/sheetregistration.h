#pragma once

#include <QPointF>
#include <opencv2/core.hpp>

#include <array>
#include <optional>

namespace velmora {

// Darker than this share of the paper's local white is ink: the marks of a
// scan and of a photo are told from the paper by it.
inline constexpr double kInkShare = 0.6;

// Corners in the order top left, top right, bottom left, bottom right.
using Corners = std::array<int, 4>;

struct Registration
{
    std::array<cv::Point2d, 4> centres; // in page pixels, by image corner: top left, top right, bottom left, bottom right
    int turn = 0;                       // the page's turn in the image, clockwise
    Corners frameToImage{0, 1, 2, 3};   // per frame corner, the image corner its mark was found at
    double markReflectance = 0;         // of the solid mark's ink against its paper
};

// Finds the four registration marks on a grey page and how the page lies:
// the marks' centres in page pixels, the turn, and the solid mark's ink.
// white is the paper's white round each point of the page scaled down by
// whiteScale (for judging ink against the paper round it).
std::optional<Registration> findMarks(const cv::Mat &page, cv::Mat &white, double &whiteScale);

// The mapping of frame millimetres to page pixels the marks give.
cv::Matx33d frameMapping(const Registration &marks);

// A point of the frame (millimetres) in page pixels.
cv::Point2d mapPoint(const cv::Matx33d &map, QPointF mm);

} // namespace velmora
