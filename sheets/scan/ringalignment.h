#pragma once

#include "sheets/sheetlayout.h"

#include <QPointF>
#include <opencv2/core.hpp>

#include <vector>

namespace velmora {

// Paper that does not lie flat (a photo of a page that curls a little) is
// not where its four marks alone put it: between them it bends. Each group
// of bubbles (a row, a student-number column) is found by its printed rings
// near where the marks put it; a smooth bend fitted to all groups moves each
// bubble to where its rings are. A group whose rings are not where the bend
// puts them is doubtful: its reading goes to review.
class RingAlignment
{
public:
    // map takes frame millimetres to pixels of page.
    static RingAlignment measure(const cv::Mat &page, const cv::Matx33d &map, const SheetPage &layout);

    // map, moved by the bend at the point mm of the frame.
    cv::Matx33d mapAt(const cv::Matx33d &map, QPointF mm) const;

    // Per group, the rows and then the student-number columns of the layout.
    const std::vector<bool> &doubtful() const { return m_doubtful; }
    double doubtfulShare() const;

    // The bend (pixels) at the point mm of the frame.
    cv::Point2d bendAt(QPointF mm) const;

private:
    cv::Mat m_bendX, m_bendY; // coefficients of the bend in pixels, over the frame
    std::vector<bool> m_doubtful;
};

} // namespace velmora
