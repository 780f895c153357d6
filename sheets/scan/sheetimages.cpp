#include "sheets/scan/sheetimages.h"

#include "database/questionkind.h"
#include "sheets/scan/matview.h"

#include <QHash>
#include <QPainter>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace velmora {

namespace {

// Margin kept round the frame in an annotated page, in millimetres.
constexpr double kAnnotateMargin = 6.0;

// Pixels a millimetre of the mapping near the frame's centre.
double scaleOf(const cv::Matx33d &map)
{
    const auto at = [&](double x, double y) {
        const cv::Vec3d p = map * cv::Vec3d(x, y, 1);
        return cv::Point2d(p[0] / p[2], p[1] / p[2]);
    };
    const cv::Point2d c = at(kSheetFrameWidth / 2, kSheetFrameHeight / 2);
    return (cv::norm(at(kSheetFrameWidth / 2 + 10, kSheetFrameHeight / 2) - c) +
            cv::norm(at(kSheetFrameWidth / 2, kSheetFrameHeight / 2 + 10) - c)) /
           20.0;
}

} // namespace

QImage cropFrameRect(const QImage &page, const std::array<double, 9> &frameToImage, const QRectF &rect,
                     double pxPerMm)
{
    if (page.isNull() || rect.isEmpty() || !(pxPerMm > 0))
        return {};
    const cv::Matx33d map(frameToImage.data());
    if (std::abs(cv::determinant(map)) < 1e-12)
        return {};
    const int width = std::max(1, int(std::lround(rect.width() * pxPerMm)));
    const int height = std::max(1, int(std::lround(rect.height() * pxPerMm)));
    // Output pixel -> frame millimetres -> page pixel.
    const cv::Matx33d toFrame(1 / pxPerMm, 0, rect.left(), 0, 1 / pxPerMm, rect.top(), 0, 0, 1);
    const QImage source = page.format() == QImage::Format_Grayscale8
                              ? page
                              : page.convertToFormat(QImage::Format_ARGB32);
    QImage out(width, height, source.format());
    cv::Mat target = matView(out);
    cv::warpPerspective(matView(source), target, cv::Mat(map * toFrame), target.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    return out;
}

QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage, const SheetPage &layout,
                         const QList<SheetAnswer> &answers)
{
    return annotateSheetPage(page, frameToImage, layout, returnedMarks(answers), false);
}

QImage annotateSheetPage(const QImage &page, const std::array<double, 9> &frameToImage, const SheetPage &layout,
                         const QList<ReturnedMark> &marks, bool showKey)
{
    const cv::Matx33d map(frameToImage.data());
    const double pxPerMm = std::clamp(scaleOf(map), 2.0, 12.0);
    const QRectF area(-kAnnotateMargin, -kAnnotateMargin, kSheetFrameWidth + 2 * kAnnotateMargin,
                      kSheetFrameHeight + 2 * kAnnotateMargin);
    const QImage grey = cropFrameRect(page, frameToImage, area, pxPerMm);
    if (grey.isNull())
        return {};
    QImage out = grey.convertToFormat(QImage::Format_RGB32);

    QHash<int, const ReturnedMark *> byPosition;
    for (const ReturnedMark &mark : marks)
        byPosition.insert(mark.position, &mark);

    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pxPerMm, pxPerMm);
    painter.translate(kAnnotateMargin, kAnnotateMargin);
    painter.setBrush(Qt::NoBrush);
    const QColor green(0, 160, 60), red(220, 30, 30), orange(255, 140, 0);
    for (const SheetRow &row : layout.rows) {
        const ReturnedMark *mark = byPosition.value(row.position);
        if (!mark)
            continue;
        using Outcome = ReturnedMark::Outcome;
        const QColor colour = mark->outcome == Outcome::Review ? orange : mark->outcome == Outcome::Right ? green : red;
        painter.setPen(QPen(colour, 0.6));
        painter.drawRoundedRect(row.area.adjusted(-0.6, -0.3, 0.6, 0.3), 2.5, 2.5);
        if (mark->outcome != Outcome::Wrong || row.kind == QuestionKind::WriteIn)
            continue;
        // The right answer's bubble, on a wrong multiple-choice or True/False row.
        for (const Bubble &bubble : row.bubbles) {
            if (bubble.role == BubbleRole::Choice && answerLetter(row.kind, bubble.value) == mark->correct) {
                painter.setPen(showKey ? QPen(green, 0.8) : QPen(red, 0.5));
                painter.drawEllipse(bubble.center, kBubbleRadius + 0.9, kBubbleRadius + 0.9);
            }
        }
    }
    return out;
}

} // namespace velmora
