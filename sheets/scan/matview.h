#pragma once

#include <QImage>
#include <opencv2/core.hpp>

namespace velmora {

// An OpenCV view of an 8-bit grey or 32-bit image's pixels, without copying:
// valid while image lives and is not detached. Writing through it writes the
// image; detach first (bits()) where that is meant.
inline cv::Mat matView(const QImage &image)
{
    return cv::Mat(image.height(), image.width(), image.depth() == 8 ? CV_8UC1 : CV_8UC4,
                   const_cast<uchar *>(image.constBits()), size_t(image.bytesPerLine()));
}

} // namespace velmora
