#include "sheets/scan/photopage.h"

#include "sheets/scan/matview.h"
#include "sheets/scan/sheetregistration.h"
#include "sheets/sheetlayout.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

// The marks are looked for in the picture scaled down by whole blocks to
// about this many pixels on its shorter side.
constexpr int kSearchShortSide = 1400;
// How many of the largest mark-like shapes are tried as the four marks.
constexpr size_t kMostCandidates = 20;
// A mark narrower than this many pixels of the picture (7 mm at 3 pixels a
// millimetre) is too small to read the sheet by.
constexpr double kMinMarkSide = 21;
// From one mark's centre to the next along the frame's width and height.
constexpr double kSpanAcross = kSheetFrameWidth - kMarkSize;
constexpr double kSpanDown = kSheetFrameHeight - kMarkSize;

struct Candidate
{
    cv::Point2d centre; // on the picture scaled down
    double area = 0;
};

double cross(cv::Point2d a, cv::Point2d b)
{
    return a.x * b.y - a.y * b.x;
}

// Dark four-sided blobs as solid as a square: the marks (their holes do not
// count, only the outline), and whatever else on the page or round it looks
// like one.
std::vector<Candidate> markCandidates(const cv::Mat &small)
{
    const int shortSide = std::min(small.cols, small.rows);
    const int window = std::max(15, shortSide / 25) | 1;
    // The white is worked out a quarter the size, in a window wider than
    // the largest mark.
    cv::Mat coarse;
    cv::resize(small, coarse, cv::Size(small.cols / 4, small.rows / 4), 0, 0, cv::INTER_AREA);
    cv::Mat white;
    cv::dilate(coarse, white, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window / 4 | 1, window / 4 | 1)));
    cv::blur(white, white, cv::Size(window / 4 | 1, window / 4 | 1));
    cv::resize(white, white, small.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat threshold;
    white.convertTo(threshold, CV_8U, kInkShare);
    cv::Mat ink;
    cv::compare(small, threshold, ink, cv::CMP_LT);
    // The outer edge of every blob of ink, those inside the hole of another
    // (a mark on the paper inside the table's dark grain) too.
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(ink, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE);
    std::vector<Candidate> found;
    const double largest = double(window) * window;
    for (size_t i = 0; i < contours.size(); ++i) {
        if (hierarchy[i][3] >= 0)
            continue;
        const std::vector<cv::Point> &contour = contours[i];
        const double area = cv::contourArea(contour);
        if (area < 16 || area > largest)
            continue;
        // About as solid as a square seen at an angle: a bubble filled in
        // (0.79 of the rectangle round it) is told apart by its size.
        const cv::RotatedRect box = cv::minAreaRect(contour);
        const double boxArea = double(box.size.width) * box.size.height;
        if (boxArea <= 0 || area / boxArea < 0.8 ||
            std::max(box.size.width, box.size.height) > 1.8 * std::min(box.size.width, box.size.height))
            continue;
        const cv::Moments moments = cv::moments(contour);
        if (moments.m00 <= 0)
            continue;
        found.push_back({{moments.m10 / moments.m00, moments.m01 / moments.m00}, area});
    }
    std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.area > b.area; });
    if (found.size() > kMostCandidates)
        found.resize(kMostCandidates);
    return found;
}

// Four marks taken round clockwise in the picture from the one nearest its
// top left, and the flattened image they map to.
struct Quad
{
    std::array<cv::Point2d, 4> corners; // top left, top right, bottom right, bottom left
    bool wide = false;                  // the frame lies across
    double misfit = 1e9;
};

// The marks' centres in the flattened image (millimetres), clockwise from the
// top left.
std::array<cv::Point2d, 4> flatCentres(bool wide)
{
    const double across = wide ? kSpanDown : kSpanAcross;
    const double down = wide ? kSpanAcross : kSpanDown;
    const double c = kPhotoMargin + kMarkSize / 2;
    return {cv::Point2d(c, c), cv::Point2d(c + across, c), cv::Point2d(c + across, c + down),
            cv::Point2d(c, c + down)};
}

cv::Matx33d homography(const std::array<cv::Point2d, 4> &from, const std::array<cv::Point2d, 4> &to)
{
    std::array<cv::Point2f, 4> a, b;
    for (size_t i = 0; i < 4; ++i) {
        a[i] = cv::Point2f(from[i]);
        b[i] = cv::Point2f(to[i]);
    }
    return cv::Matx33d(cv::getPerspectiveTransform(a.data(), b.data()));
}

cv::Point2d apply(const cv::Matx33d &map, cv::Point2d p)
{
    const cv::Vec3d q = map * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

// How far four candidates are from being the marks of one sheet seen in
// perspective; below 1 they can be. Each must be as large as a mark would be
// where it stands if the four were the marks.
Quad fit(const std::array<const Candidate *, 4> &four)
{
    Quad quad;
    cv::Point2d centroid;
    for (const Candidate *c : four)
        centroid += c->centre / 4;
    std::array<const Candidate *, 4> round = four;
    std::sort(round.begin(), round.end(), [&](const Candidate *a, const Candidate *b) {
        return std::atan2(a->centre.y - centroid.y, a->centre.x - centroid.x) <
               std::atan2(b->centre.y - centroid.y, b->centre.x - centroid.x);
    });
    const auto first = std::min_element(round.begin(), round.end(), [](const Candidate *a, const Candidate *b) {
        return a->centre.x + a->centre.y < b->centre.x + b->centre.y;
    });
    std::rotate(round.begin(), first, round.end());
    for (size_t i = 0; i < 4; ++i)
        quad.corners[i] = round[i]->centre;
    // Convex, taken round clockwise (y points down).
    for (size_t i = 0; i < 4; ++i)
        if (cross(quad.corners[(i + 1) % 4] - quad.corners[i], quad.corners[(i + 2) % 4] - quad.corners[(i + 1) % 4]) <= 0)
            return quad;
    const double across = cv::norm(quad.corners[1] - quad.corners[0]) + cv::norm(quad.corners[2] - quad.corners[3]);
    const double down = cv::norm(quad.corners[3] - quad.corners[0]) + cv::norm(quad.corners[2] - quad.corners[1]);
    quad.wide = across > down;
    // The marks are some 25 to 34 of their widths apart: seen at an angle
    // of up to about 40 degrees, no nearer than 12 and no farther than 50.
    double side = 0;
    for (const Candidate *c : four)
        side += std::sqrt(c->area) / 4;
    if (std::min(across, down) / 2 < 12 * side || std::max(across, down) / 2 > 50 * side)
        return quad;
    const std::array<cv::Point2d, 4> flat = flatCentres(quad.wide);
    const cv::Matx33d map = homography(flat, quad.corners);
    double misfit = 0;
    for (size_t i = 0; i < 4; ++i) {
        const double h = kMarkSize / 2;
        std::vector<cv::Point2f> mark;
        for (const cv::Point2d d : {cv::Point2d(-h, -h), cv::Point2d(h, -h), cv::Point2d(h, h), cv::Point2d(-h, h)})
            mark.emplace_back(apply(map, flat[i] + d));
        const double expected = cv::contourArea(mark);
        if (expected <= 0)
            return quad;
        misfit = std::max(misfit, std::abs(std::log(round[i]->area / expected)) / std::log(1.6));
    }
    quad.misfit = misfit;
    return quad;
}

std::optional<Quad> findQuad(const std::vector<Candidate> &candidates)
{
    std::optional<Quad> best;
    const size_t n = candidates.size();
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            for (size_t c = b + 1; c < n; ++c)
                for (size_t d = c + 1; d < n; ++d) {
                    // Marks seen at an angle differ in size, not threefold.
                    if (candidates[a].area > 3 * candidates[d].area)
                        continue;
                    const Quad quad = fit({&candidates[a], &candidates[b], &candidates[c], &candidates[d]});
                    if (quad.misfit < 1 && (!best || quad.misfit < best->misfit))
                        best = quad;
                }
    return best;
}

// Evens the light of the flattened page: each pixel against the paper's
// white round it, the brightest of its neighbourhood wider than a mark.
void evenLight(cv::Mat &page)
{
    constexpr int factor = 4;
    cv::Mat small;
    cv::resize(page, small, cv::Size(page.cols / factor, page.rows / factor), 0, 0, cv::INTER_AREA);
    const int window = int(12 * kPhotoPxPerMm / factor) | 1;
    cv::Mat white;
    cv::dilate(small, white, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window)));
    cv::blur(white, white, cv::Size(window, window));
    cv::max(white, 1, white);
    cv::Mat full;
    cv::resize(white, full, page.size(), 0, 0, cv::INTER_LINEAR);
    cv::divide(page, full, page, 235.0);
}

} // namespace

std::optional<FlatPhoto> flattenPhoto(const cv::Mat &picture)
{
    const int factor = std::max(1, int(std::lround(double(std::min(picture.cols, picture.rows)) / kSearchShortSide)));
    const cv::Mat blocks =
        picture(cv::Rect(0, 0, picture.cols - picture.cols % factor, picture.rows - picture.rows % factor));
    cv::Mat small;
    cv::resize(blocks, small, cv::Size(blocks.cols / factor, blocks.rows / factor), 0, 0, cv::INTER_AREA);
    const std::optional<Quad> quad = findQuad(markCandidates(small));
    if (!quad)
        return std::nullopt;

    // The marks' centres in the picture: a pixel of the picture scaled down
    // covers factor x factor pixels.
    std::array<cv::Point2d, 4> corners;
    for (size_t i = 0; i < 4; ++i)
        corners[i] = quad->corners[i] * factor + cv::Point2d((factor - 1) / 2.0, (factor - 1) / 2.0);
    const double across = (quad->wide ? kSpanDown : kSpanAcross);
    const double down = (quad->wide ? kSpanAcross : kSpanDown);
    const double shortestSpan = std::min({cv::norm(corners[1] - corners[0]) / across,
                                          cv::norm(corners[2] - corners[3]) / across,
                                          cv::norm(corners[3] - corners[0]) / down,
                                          cv::norm(corners[2] - corners[1]) / down});
    if (shortestSpan * kMarkSize < kMinMarkSide)
        return std::nullopt;

    std::array<cv::Point2d, 4> flat = flatCentres(quad->wide);
    for (cv::Point2d &p : flat)
        p *= kPhotoPxPerMm;
    FlatPhoto photo;
    photo.sideways = quad->wide;
    photo.toPhoto = homography(flat, corners);
    const double width = (across + kMarkSize + 2 * kPhotoMargin) * kPhotoPxPerMm;
    const double height = (down + kMarkSize + 2 * kPhotoMargin) * kPhotoPxPerMm;
    photo.image = QImage(int(width), int(height), QImage::Format_Grayscale8);
    cv::Mat flatPage = matView(photo.image);
    cv::warpPerspective(picture, flatPage, cv::Mat(photo.toPhoto), flatPage.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(255));
    evenLight(flatPage);
    return photo;
}

cv::Point2d flatMarkCentre(const FlatPhoto &photo, int corner)
{
    // Clockwise order to top left, top right, bottom left, bottom right.
    constexpr std::array<int, 4> clockwise{0, 1, 3, 2};
    return flatCentres(photo.sideways)[size_t(clockwise[size_t(corner)])] * kPhotoPxPerMm;
}

} // namespace velmora
