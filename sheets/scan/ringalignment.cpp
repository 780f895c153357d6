#include "sheets/scan/ringalignment.h"

#include "sheets/scan/sheetregistration.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// Rings are looked for this far (mm) either way from where the marks put them.
constexpr double kSearch = 1.6;
// A group whose rings stand farther than this (mm) from the bend is doubtful.
constexpr double kMaxMisfit = 0.5;
// Points sampled round each ring.
constexpr int kRingPoints = 24;
constexpr int kTerms = 9;

// The terms of the bend at a point of the frame (scaled to about -1..1): the
// products of 1, x, x^2 and 1, y, y^2.
std::array<double, kTerms> terms(QPointF mm)
{
    const double x = mm.x() / kSheetFrameWidth * 2 - 1;
    const double y = mm.y() / kSheetFrameHeight * 2 - 1;
    return {1, x, y, x * y, x * x, y * y, x * x * y, x * y * y, x * x * y * y};
}

struct Ring
{
    cv::Point2d centre; // pixels
    double radius = 0;  // pixels
};

// How much darker the rings of a group are than the paper just outside
// them, moved by shift pixels.
double ringContrast(const cv::Mat &page, const std::vector<Ring> &rings, cv::Point2d shift)
{
    static const auto circle = [] {
        std::array<cv::Point2d, kRingPoints> points;
        for (int i = 0; i < kRingPoints; ++i)
            points[size_t(i)] = {std::cos(2 * std::numbers::pi * i / kRingPoints),
                                 std::sin(2 * std::numbers::pi * i / kRingPoints)};
        return points;
    }();
    double sum = 0;
    for (const Ring &ring : rings)
        for (const cv::Point2d &unit : circle) {
            const cv::Point2d on = ring.centre + shift + unit * ring.radius;
            const cv::Point2d off = ring.centre + shift + unit * (ring.radius * 1.45);
            const int ox = std::clamp(int(on.x + 0.5), 0, page.cols - 1);
            const int oy = std::clamp(int(on.y + 0.5), 0, page.rows - 1);
            const int fx = std::clamp(int(off.x + 0.5), 0, page.cols - 1);
            const int fy = std::clamp(int(off.y + 0.5), 0, page.rows - 1);
            sum += double(page.at<uchar>(fy, fx)) - page.at<uchar>(oy, ox);
        }
    return sum;
}

// The shift (pixels) within reach that best lays the rings on the page:
// every second pixel, then the pixels round the best.
cv::Point2d bestShift(const cv::Mat &page, const std::vector<Ring> &rings, int reach)
{
    cv::Point2d best;
    double bestContrast = -1e18;
    const auto consider = [&](cv::Point2d shift) {
        const double contrast = ringContrast(page, rings, shift);
        if (contrast > bestContrast) {
            bestContrast = contrast;
            best = shift;
        }
    };
    for (int dy = -reach; dy <= reach; dy += 2)
        for (int dx = -reach; dx <= reach; dx += 2)
            consider(cv::Point2d(dx, dy));
    const cv::Point2d coarse = best;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                consider(coarse + cv::Point2d(dx, dy));
    return best;
}

} // namespace

RingAlignment RingAlignment::measure(const cv::Mat &page, const cv::Matx33d &map, const SheetPage &layout)
{
    std::vector<QList<Bubble>> groups;
    for (const SheetRow &row : layout.rows)
        groups.push_back(row.bubbles);
    for (const QList<Bubble> &column : layout.studentColumns)
        groups.push_back(column);

    const double pxPerMm = (cv::norm(mapPoint(map, {1, 0}) - mapPoint(map, {0, 0})) +
                            cv::norm(mapPoint(map, {0, 1}) - mapPoint(map, {0, 0}))) /
                           2;
    const int reach = std::max(1, int(std::lround(kSearch * pxPerMm)));
    std::vector<cv::Point2d> shifts;
    std::vector<QPointF> centres;
    for (const QList<Bubble> &group : groups) {
        std::vector<Ring> rings;
        QPointF centre;
        for (const Bubble &bubble : group) {
            const cv::Point2d at = mapPoint(map, bubble.center);
            const double radius = kBubbleRadius * (cv::norm(mapPoint(map, bubble.center + QPointF(1, 0)) - at) +
                                                   cv::norm(mapPoint(map, bubble.center + QPointF(0, 1)) - at)) /
                                  2;
            rings.push_back({at, radius});
            centre += bubble.center / double(group.size());
        }
        shifts.push_back(rings.empty() ? cv::Point2d() : bestShift(page, rings, reach));
        centres.push_back(centre);
    }

    // The bend: least squares over the groups, then again without those
    // far from the first fit.
    RingAlignment alignment;
    std::vector<bool> used(groups.size(), true);
    const double limit = kMaxMisfit * pxPerMm;
    for (int round = 0; round < 2; ++round) {
        const int count = int(std::count(used.begin(), used.end(), true));
        if (count < 2 * kTerms) {
            alignment.m_bendX = alignment.m_bendY = cv::Mat::zeros(kTerms, 1, CV_64F);
            break;
        }
        cv::Mat a(count, kTerms, CV_64F), bx(count, 1, CV_64F), by(count, 1, CV_64F);
        for (size_t g = 0, r = 0; g < groups.size(); ++g) {
            if (!used[g])
                continue;
            const auto t = terms(centres[g]);
            for (int k = 0; k < kTerms; ++k)
                a.at<double>(int(r), k) = t[size_t(k)];
            bx.at<double>(int(r)) = shifts[g].x;
            by.at<double>(int(r)) = shifts[g].y;
            ++r;
        }
        cv::solve(a, bx, alignment.m_bendX, cv::DECOMP_SVD);
        cv::solve(a, by, alignment.m_bendY, cv::DECOMP_SVD);
        for (size_t g = 0; g < groups.size(); ++g)
            used[g] = cv::norm(alignment.bendAt(centres[g]) - shifts[g]) <= limit;
    }
    for (size_t g = 0; g < groups.size(); ++g)
        alignment.m_doubtful.push_back(cv::norm(alignment.bendAt(centres[g]) - shifts[g]) > limit);
    return alignment;
}

cv::Point2d RingAlignment::bendAt(QPointF mm) const
{
    if (m_bendX.empty())
        return {};
    const auto t = terms(mm);
    cv::Point2d bend;
    for (int k = 0; k < kTerms; ++k) {
        bend.x += t[size_t(k)] * m_bendX.at<double>(k);
        bend.y += t[size_t(k)] * m_bendY.at<double>(k);
    }
    return bend;
}

cv::Matx33d RingAlignment::mapAt(const cv::Matx33d &map, QPointF mm) const
{
    const cv::Point2d bend = bendAt(mm);
    return cv::Matx33d(1, 0, bend.x, 0, 1, bend.y, 0, 0, 1) * map;
}

double RingAlignment::doubtfulShare() const
{
    return m_doubtful.empty() ? 0.0
                              : double(std::count(m_doubtful.begin(), m_doubtful.end(), true)) / m_doubtful.size();
}

} // namespace velmora
