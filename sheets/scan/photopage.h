#pragma once

#include <QImage>
#include <opencv2/core.hpp>

#include <optional>

namespace velmora {

// A sheet photographed rather than scanned: the page anywhere in a large
// picture, seen at an angle, under uneven light. flattenPhoto finds the four
// registration marks in the picture and redraws the part they enclose, with
// a margin, as a flat scan would show it: the frame square to the image at
// kPhotoPxPerMm, the paper evenly white. The page keeps the turn it has in the
// picture; the scan reading finds that as for any scan.
inline constexpr double kPhotoPxPerMm = 7.0;
// The margin round the marks' outer edges in the flattened page (mm).
inline constexpr double kPhotoMargin = 12.0;

struct FlatPhoto
{
    QImage image;         // grey, flattened
    cv::Matx33d toPhoto;  // pixels of image to pixels of the picture
    bool sideways = false; // the frame lies across the flattened image
};

// Null when no four marks that can be those of one sheet are found.
std::optional<FlatPhoto> flattenPhoto(const cv::Mat &picture);

// Where the centre of the mark at frame corner `corner` (top left, top
// right, bottom left, bottom right of the frame as it lies in the flattened
// image) stands in the flattened image, in pixels.
cv::Point2d flatMarkCentre(const FlatPhoto &photo, int corner);

} // namespace velmora
