#include "sheets/scan/sheetregistration.h"

#include "sheets/sheetlayout.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

namespace {

// Registration marks are searched for on the page scaled down to about this
// many pixels a millimetre; the page's shorter side, its width unless it was
// fed sideways, stands for about this many millimetres (Letter and A4 differ
// by 3 %).
constexpr double kSearchPxPerMm = 2.0;
constexpr double kAssumedPageWidth = 213.0;
// Paper white round a point is the brightest of the page scaled down, this
// far (millimetres) around it: wider than a mark.
constexpr double kWhiteWindow = 12.0;
// Where the marks' centres lie in the frame.
constexpr double kMarkCentre = kMarkSize / 2;
const std::array<cv::Point2d, 4> kMarkCentres{
    cv::Point2d(kMarkCentre, kMarkCentre), cv::Point2d(kSheetFrameWidth - kMarkCentre, kMarkCentre),
    cv::Point2d(kMarkCentre, kSheetFrameHeight - kMarkCentre),
    cv::Point2d(kSheetFrameWidth - kMarkCentre, kSheetFrameHeight - kMarkCentre)};

struct Component
{
    cv::Point2d centre; // on the page scaled down
    cv::Rect box;
    double side = 0;
};

// How a page can lie in the image: turned clockwise by this many degrees,
// and which image corner each corner of the frame then stands at.
struct Orientation
{
    int turn;
    Corners frameToImage;
};
const std::array<Orientation, 4> kOrientations{Orientation{0, {0, 1, 2, 3}}, Orientation{90, {1, 3, 0, 2}},
                                               Orientation{180, {3, 2, 1, 0}}, Orientation{270, {2, 0, 3, 1}}};

std::vector<Component> markCandidates(const cv::Mat &small, const cv::Mat &white, double pxPerMm)
{
    cv::Mat ink;
    cv::Mat threshold;
    white.convertTo(threshold, CV_8U, kInkShare);
    cv::compare(small, threshold, ink, cv::CMP_LT);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
    const double expected = kMarkSize * pxPerMm;
    std::vector<Component> found;
    for (int i = 1; i < count; ++i) {
        const int w = stats.at<int>(i, cv::CC_STAT_WIDTH);
        const int h = stats.at<int>(i, cv::CC_STAT_HEIGHT);
        const int area = stats.at<int>(i, cv::CC_STAT_AREA);
        if (w < 4 || h < 4 || w > 2 * h || h > 2 * w)
            continue;
        const double side = std::sqrt(double(w) * h);
        if (side < 0.5 * expected || side > 1.8 * expected || area < 0.55 * w * h)
            continue;
        found.push_back({{centroids.at<double>(i, 0), centroids.at<double>(i, 1)},
                         cv::Rect(stats.at<int>(i, cv::CC_STAT_LEFT), stats.at<int>(i, cv::CC_STAT_TOP), w, h),
                         side});
    }
    return found;
}

// How far the four marks are from the frame's shape, upright or upside down
// (sideways: the frame across the image); below 1 they fit. Besides the
// proportions, the marks of a scanned page stand at the corners of a
// parallelogram within a small share of its width: one mark that is not the
// frame's cannot pass for it unless it stands where the frame's would.
double shapeMisfit(const std::array<const Component *, 4> &marks, bool sideways)
{
    const cv::Point2d top = marks[1]->centre - marks[0]->centre;
    const cv::Point2d bottom = marks[3]->centre - marks[2]->centre;
    const cv::Point2d left = marks[2]->centre - marks[0]->centre;
    const cv::Point2d right = marks[3]->centre - marks[1]->centre;
    const double width = (cv::norm(top) + cv::norm(bottom)) / 2;
    const double height = (cv::norm(left) + cv::norm(right)) / 2;
    // Each mark at its own corner of the image: the same four taken round
    // in another order would fit the frame turned.
    if (width <= 0 || height <= 0 || top.x <= std::abs(top.y) || left.y <= std::abs(left.x))
        return 1e9;
    const double across = sideways ? kSheetFrameHeight - kMarkSize : kSheetFrameWidth - kMarkSize;
    const double down = sideways ? kSheetFrameWidth - kMarkSize : kSheetFrameHeight - kMarkSize;
    double side = 0;
    for (const Component *mark : marks)
        side += mark->side / 4;
    const double expectedSide = kMarkSize * width / across;
    const double offParallelogram = cv::norm(marks[1]->centre + marks[2]->centre - marks[0]->centre - marks[3]->centre);
    return std::max({std::abs(width / height / (across / down) - 1) / 0.08,
                     std::abs(cv::norm(top) / cv::norm(bottom) - 1) / 0.08,
                     std::abs(cv::norm(left) / cv::norm(right) - 1) / 0.08,
                     std::abs(top.dot(left)) / (cv::norm(top) * cv::norm(left)) / 0.12,
                     std::abs(side / expectedSide - 1) / 0.4, offParallelogram / std::min(width, height) / 0.015});
}

// The mark's centre in page pixels, and how dark its middle is against its
// ink (1 solid, about 0 for a mark with a hole), from the page at full size.
struct MarkDetail
{
    cv::Point2d centre;
    double middle = 0;
    double reflectance = 0;
    bool ok = false;
};

MarkDetail refineMark(const cv::Mat &page, const Component &mark, double scale)
{
    MarkDetail detail;
    const double grow = 0.5 * mark.side;
    cv::Rect box(int((mark.box.x - grow) * scale), int((mark.box.y - grow) * scale),
                 int((mark.box.width + 2 * grow) * scale), int((mark.box.height + 2 * grow) * scale));
    box &= cv::Rect(0, 0, page.cols, page.rows);
    if (box.width < 4 || box.height < 4)
        return detail;
    const cv::Mat roi = page(box);
    // Paper and ink levels of the neighbourhood: its brightest and darkest tenth.
    cv::Mat sorted = roi.clone().reshape(1, 1);
    cv::sort(sorted, sorted, cv::SORT_ASCENDING);
    const double ink = sorted.at<uchar>(0, int(sorted.cols * 0.05));
    const double paper = sorted.at<uchar>(0, int(sorted.cols * 0.95));
    if (paper - ink < 40)
        return detail;
    cv::Mat binary;
    cv::threshold(roi, binary, (ink + paper) / 2, 255, cv::THRESH_BINARY_INV);
    cv::Mat labels, stats, centroids;
    const int count = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
    int largest = 0;
    for (int i = 1; i < count; ++i)
        if (largest == 0 || stats.at<int>(i, cv::CC_STAT_AREA) > stats.at<int>(largest, cv::CC_STAT_AREA))
            largest = i;
    if (largest == 0)
        return detail;
    // The centroid of the ink, solid or ringed, is the mark's centre.
    const cv::Moments moments = cv::moments(labels == largest, true);
    if (moments.m00 <= 0)
        return detail;
    const cv::Point2d local(moments.m10 / moments.m00, moments.m01 / moments.m00);
    detail.centre = local + cv::Point2d(box.x, box.y);
    const double side = std::sqrt(moments.m00);
    const int half = std::max(1, int(side * 0.12));
    const cv::Rect middle(int(local.x) - half, int(local.y) - half, 2 * half + 1, 2 * half + 1);
    if ((middle & cv::Rect(0, 0, roi.cols, roi.rows)) != middle)
        return detail;
    detail.middle = (paper - cv::mean(roi(middle))[0]) / (paper - ink);
    detail.reflectance = ink / paper;
    detail.ok = true;
    return detail;
}

} // namespace

std::optional<Registration> findMarks(const cv::Mat &page, cv::Mat &white, double &whiteScale)
{
    const double pagePxPerMm = std::min(page.cols, page.rows) / kAssumedPageWidth;
    const double scale = std::max(1.0, std::floor(pagePxPerMm / kSearchPxPerMm));
    // Whole blocks of scale x scale pixels average fast; the few pixels of
    // the right and bottom edges beyond them are left out.
    const int factor = int(scale);
    const cv::Mat blocks = page(cv::Rect(0, 0, page.cols - page.cols % factor, page.rows - page.rows % factor));
    cv::Mat small;
    cv::resize(blocks, small, cv::Size(blocks.cols / factor, blocks.rows / factor), 0, 0, cv::INTER_AREA);
    const double pxPerMm = pagePxPerMm / scale;
    const int window = std::max(3, int(kWhiteWindow * pxPerMm) | 1);
    cv::dilate(small, white, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(window, window)));
    cv::blur(white, white, cv::Size(window, window));
    whiteScale = double(small.cols) / page.cols;

    const std::vector<Component> candidates = markCandidates(small, white, pxPerMm);
    if (candidates.size() < 4)
        return std::nullopt;
    // Per corner of the page, the few candidates nearest to it.
    const std::array<cv::Point2d, 4> corners{cv::Point2d(0, 0), cv::Point2d(small.cols, 0), cv::Point2d(0, small.rows),
                                             cv::Point2d(small.cols, small.rows)};
    std::array<std::vector<const Component *>, 4> nearest;
    for (int c = 0; c < 4; ++c) {
        for (const Component &candidate : candidates)
            nearest[c].push_back(&candidate);
        std::sort(nearest[c].begin(), nearest[c].end(), [&](const Component *a, const Component *b) {
            return cv::norm(a->centre - corners[c]) < cv::norm(b->centre - corners[c]);
        });
        nearest[c].resize(std::min<size_t>(nearest[c].size(), 4));
    }
    double best = 1;
    bool sideways = false;
    std::array<const Component *, 4> chosen{};
    for (const Component *a : nearest[0])
        for (const Component *b : nearest[1])
            for (const Component *c : nearest[2])
                for (const Component *d : nearest[3]) {
                    if (a == b || a == c || a == d || b == c || b == d || c == d)
                        continue;
                    for (const bool across : {false, true}) {
                        const double misfit = shapeMisfit({a, b, c, d}, across);
                        if (misfit < best) {
                            best = misfit;
                            sideways = across;
                            chosen = {a, b, c, d};
                        }
                    }
                }
    if (!chosen[0])
        return std::nullopt;

    Registration found;
    std::array<MarkDetail, 4> details;
    for (int i = 0; i < 4; ++i) {
        details[i] = refineMark(page, *chosen[i], scale);
        if (!details[i].ok)
            return std::nullopt;
        found.centres[i] = details[i].centre;
    }
    // The solid mark is the top left of the frame: the image corner it
    // stands at tells how the page was turned (upright or upside down, or
    // a quarter turn either way when the frame lies across the image).
    std::array<int, 4> order{0, 1, 2, 3};
    std::sort(order.begin(), order.end(), [&](int a, int b) { return details[a].middle > details[b].middle; });
    const int solid = order[0];
    if (details[solid].middle < 0.7 || details[solid].middle - details[order[1]].middle < 0.35)
        return std::nullopt;
    const auto orientation = std::find_if(kOrientations.begin(), kOrientations.end(), [&](const Orientation &o) {
        return o.frameToImage[0] == solid && (o.turn % 180 != 0) == sideways;
    });
    if (orientation == kOrientations.end())
        return std::nullopt;
    found.turn = orientation->turn;
    found.frameToImage = orientation->frameToImage;
    found.markReflectance = details[solid].reflectance;
    return found;
}

cv::Matx33d frameMapping(const Registration &marks)
{
    std::array<cv::Point2f, 4> frame;
    std::array<cv::Point2f, 4> image;
    for (int i = 0; i < 4; ++i) {
        frame[i] = cv::Point2f(kMarkCentres[i]);
        image[i] = cv::Point2f(marks.centres[size_t(marks.frameToImage[size_t(i)])]);
    }
    return cv::Matx33d(cv::getPerspectiveTransform(frame.data(), image.data()));
}

cv::Point2d mapPoint(const cv::Matx33d &map, QPointF mm)
{
    const cv::Vec3d p = map * cv::Vec3d(mm.x(), mm.y(), 1);
    return {p[0] / p[2], p[1] / p[2]};
}

} // namespace velmora
