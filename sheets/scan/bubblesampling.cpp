#include "sheets/scan/bubblesampling.h"

#include "sheets/marks.h"
#include "sheets/scan/sheetregistration.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A bubble is sampled inside this share of its radius, clear of its outline.
constexpr double kSampleShare = 0.7;

} // namespace

double bubbleFill(const cv::Mat &page, const cv::Matx33d &map, QPointF centre, const cv::Mat &white,
                  double whiteScale, double markReflectance)
{
    const cv::Point2d c = mapPoint(map, centre);
    const double radius =
        kSampleShare * kBubbleRadius *
        (cv::norm(mapPoint(map, centre + QPointF(1, 0)) - c) + cv::norm(mapPoint(map, centre + QPointF(0, 1)) - c)) /
        2;
    const int x0 = std::max(0, int(std::floor(c.x - radius)));
    const int x1 = std::min(page.cols - 1, int(std::ceil(c.x + radius)));
    const int y0 = std::max(0, int(std::floor(c.y - radius)));
    const int y1 = std::min(page.rows - 1, int(std::ceil(c.y + radius)));
    double sum = 0;
    int count = 0;
    const double r2 = radius * radius;
    for (int y = y0; y <= y1; ++y) {
        const uchar *row = page.ptr<uchar>(y);
        const double dy = y - c.y;
        for (int x = x0; x <= x1; ++x) {
            const double dx = x - c.x;
            if (dx * dx + dy * dy <= r2) {
                sum += row[x];
                ++count;
            }
        }
    }
    if (count == 0)
        return 0;
    const int wx = std::clamp(int(c.x * whiteScale), 0, white.cols - 1);
    const int wy = std::clamp(int(c.y * whiteScale), 0, white.rows - 1);
    const double paper = std::max(1.0, double(white.at<uchar>(wy, wx)));
    const double reflectance = sum / count / paper;
    return std::clamp((1 - reflectance) / std::max(0.2, 1 - markReflectance), 0.0, 1.0);
}

void readBubbles(const SheetPage &layout, const std::function<double(const Bubble &)> &fill, PageReading &reading,
                 const std::vector<bool> &doubtful)
{
    QList<QList<double>> groups;
    for (const SheetRow &row : layout.rows) {
        QList<double> fills;
        for (const Bubble &bubble : row.bubbles)
            fills.append(fill(bubble));
        groups.append(fills);
    }
    for (const QList<Bubble> &column : layout.studentColumns) {
        QList<double> fills;
        for (const Bubble &bubble : column)
            fills.append(fill(bubble));
        groups.append(fills);
    }
    QList<MarkReading> read = readMarks(groups);
    for (size_t i = 0; i < doubtful.size() && i < size_t(read.size()); ++i)
        if (doubtful[i] && read[qsizetype(i)].status != MarkStatus::Multiple)
            read[qsizetype(i)].status = MarkStatus::Doubtful;
    for (int i = 0; i < layout.rows.size(); ++i) {
        const SheetRow &row = layout.rows[i];
        PositionReading position;
        position.position = row.position;
        position.fill = groups[i];
        position.status = read[i].status;
        if (read[i].status == MarkStatus::Ok)
            position.value = row.bubbles[read[i].index].value;
        reading.positions.append(position);
    }
    for (int i = 0; i < layout.studentColumns.size(); ++i) {
        const MarkReading &column = read[layout.rows.size() + i];
        reading.studentColumns.append(column.status);
        reading.student += column.status == MarkStatus::Ok
                               ? QString::number(layout.studentColumns[i][column.index].value)
                               : QStringLiteral("?");
    }
}

} // namespace velmora
