#include "tests/support/scanphotos.h"

#include "sheets/scan/matview.h"

#include <QBuffer>
#include <QImage>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>

namespace velmora::test {

namespace {

using Random = std::mt19937;

// The sheets are drawn at this resolution before they are photographed, with
// this white margin (mm) round the paper, as generateScans makes them
// undistorted.
constexpr double kPaperDpi = 250;
constexpr double kPaperMargin = 10.0;
// The picture's maps are worked out on a grid this many times coarser.
constexpr int kMapStep = 8;

// Turning by angle about a unit axis.
cv::Matx33d rotation(cv::Vec3d axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y, t * x * y + s * z, t * y * y + c,
            t * y * z - s * x, t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

// The table: a wood-like grain of a random colour, lighter and darker bands
// and specks.
cv::Mat table(Random &random, cv::Size size)
{
    const cv::Size coarse(size.width / 4, size.height / 4);
    cv::Mat grain(coarse, CV_32F);
    cv::randn(grain, 0, 1);
    const double along = uniform(random, 0, std::numbers::pi);
    const double period = uniform(random, 25, 60);
    for (int y = 0; y < grain.rows; ++y) {
        float *row = grain.ptr<float>(y);
        for (int x = 0; x < grain.cols; ++x) {
            const double t = x * std::cos(along) + y * std::sin(along);
            row[x] = float(0.35 * row[x] + std::sin(t / period * 2 * std::numbers::pi + 0.3 * row[x]));
        }
    }
    cv::GaussianBlur(grain, grain, cv::Size(), 1.5);
    cv::Mat full;
    cv::resize(grain, full, size, 0, 0, cv::INTER_LINEAR);
    const cv::Vec3d base(uniform(random, 40, 110), uniform(random, 60, 140), uniform(random, 90, 180)); // BGR
    const double depth = uniform(random, 10, 35);
    cv::Mat out(size, CV_8UC3);
    for (int y = 0; y < size.height; ++y) {
        const float *g = full.ptr<float>(y);
        cv::Vec3b *o = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < size.width; ++x)
            for (int c = 0; c < 3; ++c)
                o[x][c] = cv::saturate_cast<uchar>(base[c] + depth * g[x]);
    }
    return out;
}

// The light over the picture: an exposure, a slope across it and a soft
// shadow, darkest on one side of a line.
cv::Mat lighting(Random &random, cv::Size size, const PhotoPlan &plan)
{
    cv::Mat light(cv::Size(size.width / kMapStep + 1, size.height / kMapStep + 1), CV_32F);
    const double slope = uniform(random, 0, 0.25);
    const double slopeAngle = uniform(random, 0, 2 * std::numbers::pi);
    const double shadow = uniform(random, 0.4, 1.0) * plan.shadow;
    const double shadowAngle = uniform(random, 0, 2 * std::numbers::pi);
    const double shadowAt = uniform(random, -0.25, 0.25);
    const double softness = uniform(random, 0.03, 0.12);
    for (int y = 0; y < light.rows; ++y) {
        float *row = light.ptr<float>(y);
        const double v = double(y) / light.rows - 0.5;
        for (int x = 0; x < light.cols; ++x) {
            const double u = double(x) / light.cols - 0.5;
            const double across = u * std::cos(shadowAngle) + v * std::sin(shadowAngle) - shadowAt;
            const double inShadow = 1 / (1 + std::exp(-across / softness));
            row[x] = float(plan.light * (1 - slope * (0.5 + u * std::cos(slopeAngle) + v * std::sin(slopeAngle))) *
                           (1 - shadow * inShadow));
        }
    }
    cv::Mat full;
    cv::resize(light, full, size, 0, 0, cv::INTER_LINEAR);
    return full;
}

// The EXIF block a phone writes with the orientation the picture is to be
// shown in, put after the JPEG's start.
QByteArray withOrientation(const QByteArray &jpeg, int orientation)
{
    const char exif[] = {'\xFF', '\xE1', 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
                         0, 1, 1, 0x12, 0, 3, 0, 0, 0, 1, 0, char(orientation), 0, 0, 0, 0, 0, 0};
    return jpeg.left(2) + QByteArray(exif, sizeof exif) + jpeg.mid(2);
}

QByteArray photograph(const QImage &bed, double pxPerMm, Random &random, const PhotoPlan &plan, int turn)
{
    const int width = int(std::round(std::sqrt(plan.megapixels * 1e6 * 4 / 3)));
    const int height = width * 3 / 4;
    const cv::Size size(width, height);
    const int margin = int(kPaperMargin * pxPerMm);
    const double paperWidth = (bed.width() - 2 * margin) / pxPerMm;
    const double paperHeight = (bed.height() - 2 * margin) / pxPerMm;

    // The page in the camera's view: turned in its plane, then leaning away
    // about an axis in its plane, at a distance of one and a half page lengths
    // from a lens with the field of a phone's.
    const double roll = (turn + uniform(random, -10, 10)) * std::numbers::pi / 180;
    const double tilt = uniform(random, 0.4, 1.0) * plan.maxTilt * std::numbers::pi / 180;
    const double axisAngle = uniform(random, 0, 2 * std::numbers::pi);
    const cv::Matx33d turnIn = rotation({0, 0, 1}, roll);
    const cv::Matx33d lean = rotation({std::cos(axisAngle), std::sin(axisAngle), 0}, tilt);
    const double distance = 1.5 * std::max(paperWidth, paperHeight);
    const auto project = [&](double mmX, double mmY, double lift) {
        const cv::Vec3d p = lean * (turnIn * cv::Vec3d(mmX - paperWidth / 2, mmY - paperHeight / 2, -lift));
        return cv::Point2d(p[0] / (distance + p[2]), p[1] / (distance + p[2]));
    };
    // Scaled and placed so that the page lies wholly in the picture.
    std::array<cv::Point2d, 4> corners{project(0, 0, 0), project(paperWidth, 0, 0), project(0, paperHeight, 0),
                                       project(paperWidth, paperHeight, 0)};
    double left = corners[0].x, right = left, top = corners[0].y, bottom = top;
    for (const cv::Point2d &c : corners) {
        left = std::min(left, c.x);
        right = std::max(right, c.x);
        top = std::min(top, c.y);
        bottom = std::max(bottom, c.y);
    }
    const cv::Rect2d box(left, top, right - left, bottom - top);
    const double scale = std::min(width / box.width, height / box.height) * plan.fill * uniform(random, 0.85, 1.0);
    const cv::Point2d room(width - box.width * scale, height - box.height * scale);
    const cv::Point2d offset(uniform(random, 0.1, 0.9) * room.x - box.x * scale,
                             uniform(random, 0.1, 0.9) * room.y - box.y * scale);

    // The curl: the paper's middle lifted off the table, its edges flat.
    const double curl = uniform(random, 0.3, 1.0) * plan.curl;
    const double curlAngle = uniform(random, 0, std::numbers::pi);
    // Where each pixel of the picture comes from on the paper, worked out on a
    // coarse grid: the page's plane seen through the camera is a mapping of
    // the plane; the curl is undone by a step back along it.
    std::array<cv::Point2f, 4> paperCorners, pictureCorners;
    const std::array<cv::Point2d, 4> paperMm{cv::Point2d(0, 0), cv::Point2d(paperWidth, 0),
                                             cv::Point2d(0, paperHeight), cv::Point2d(paperWidth, paperHeight)};
    for (size_t i = 0; i < 4; ++i) {
        paperCorners[i] = cv::Point2f(paperMm[i]);
        pictureCorners[i] = cv::Point2f(corners[i] * scale + offset);
    }
    const cv::Matx33d toPaper(cv::getPerspectiveTransform(pictureCorners.data(), paperCorners.data()));
    cv::Mat mapX(cv::Size(width / kMapStep + 2, height / kMapStep + 2), CV_32F);
    cv::Mat mapY(mapX.size(), CV_32F);
    for (int gy = 0; gy < mapX.rows; ++gy)
        for (int gx = 0; gx < mapX.cols; ++gx) {
            const cv::Vec3d q = toPaper * cv::Vec3d(gx * kMapStep, gy * kMapStep, 1);
            double mx = q[0] / q[2], my = q[1] / q[2];
            const double bulge = curl * std::sin(std::numbers::pi * std::clamp(mx / paperWidth, 0.0, 1.0)) *
                                 std::sin(std::numbers::pi * std::clamp(my / paperHeight, 0.0, 1.0));
            mx -= bulge * std::cos(curlAngle);
            my -= bulge * std::sin(curlAngle);
            const bool onPaper = mx >= 0 && my >= 0 && mx <= paperWidth && my <= paperHeight;
            mapX.at<float>(gy, gx) = onPaper ? float(margin + mx * pxPerMm) : -1e4f;
            mapY.at<float>(gy, gx) = onPaper ? float(margin + my * pxPerMm) : -1e4f;
        }
    cv::Mat fullX, fullY;
    cv::resize(mapX, fullX, cv::Size(mapX.cols * kMapStep, mapX.rows * kMapStep), 0, 0, cv::INTER_LINEAR);
    cv::resize(mapY, fullY, fullX.size(), 0, 0, cv::INTER_LINEAR);
    // The grid's points stand at multiples of the step; resizing puts them
    // half a step on, so the maps are shifted back by cropping.
    const int shift = kMapStep / 2;
    fullX = fullX(cv::Rect(shift, shift, width, height));
    fullY = fullY(cv::Rect(shift, shift, width, height));

    QImage paper = bed.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat grey = matView(paper);
    cv::Mat colour;
    cv::cvtColor(grey, colour, cv::COLOR_GRAY2BGR);
    // A slightly warm paper.
    cv::multiply(colour, cv::Scalar(0.93, 0.97, 1.0), colour);
    cv::Mat picture = table(random, size);
    // The paper's edge: pixels outside it keep the table.
    cv::remap(colour, picture, fullX, fullY, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);

    cv::Mat light = lighting(random, size, plan);
    cv::Mat lit;
    picture.convertTo(lit, CV_32FC3);
    cv::Mat light3;
    cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
    lit = lit.mul(light3);
    cv::GaussianBlur(lit, lit, cv::Size(), uniform(random, 0.5, 1.0));
    cv::Mat noise(lit.size(), lit.type());
    cv::randn(noise, 0, uniform(random, 2, 5) / std::max(0.2, plan.light));
    lit += noise;
    lit.convertTo(picture, CV_8UC3);

    // Stored as the phone's sensor saw it when it writes an orientation.
    if (plan.exifOrientation == 6)
        cv::rotate(picture, picture, cv::ROTATE_90_COUNTERCLOCKWISE);
    else if (plan.exifOrientation == 3)
        cv::rotate(picture, picture, cv::ROTATE_180);
    else if (plan.exifOrientation == 8)
        cv::rotate(picture, picture, cv::ROTATE_90_CLOCKWISE);
    const int quality = plan.quality > 0 ? plan.quality : std::uniform_int_distribution<int>(85, 92)(random);
    QImage rgb(picture.cols, picture.rows, QImage::Format_RGB888);
    cv::Mat rgbView(rgb.height(), rgb.width(), CV_8UC3, rgb.bits(), size_t(rgb.bytesPerLine()));
    cv::cvtColor(picture, rgbView, cv::COLOR_BGR2RGB);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    rgb.save(&buffer, "JPG", quality);
    return plan.exifOrientation == 1 ? jpeg : withOrientation(jpeg, plan.exifOrientation);
}

} // namespace

Status generatePhotos(AppState &state, const PhotoPlan &plan, QList<GeneratedPhoto> &photos)
{
    ScanPlan sheets;
    sheets.papers = plan.papers;
    sheets.studentDigits = plan.studentDigits;
    sheets.seed = plan.seed;
    sheets.minDpi = sheets.maxDpi = kPaperDpi;
    sheets.distort = false;
    sheets.turnedShare = 0;
    QList<GeneratedPage> pages;
    if (Status made = generateScans(state, sheets, pages); !made)
        return made;
    Random random(plan.seed * 7919u + 13);
    for (int i = 0; i < pages.size(); ++i) {
        GeneratedPhoto photo;
        photo.page = pages[i];
        const int turn = plan.turns.isEmpty() ? 0 : plan.turns[i % plan.turns.size()];
        photo.jpeg = photograph(pages[i].image, kPaperDpi / 25.4, random, plan, turn);
        photo.page.image = QImage();
        photo.page.turn = turn;
        const int width = int(std::round(std::sqrt(plan.megapixels * 1e6 * 4 / 3)));
        photo.size = QSize(width, width * 3 / 4);
        photos.append(photo);
    }
    return Status::ok();
}

QList<GeneratedPage> pagesOf(const QList<GeneratedPhoto> &photos)
{
    QList<GeneratedPage> pages;
    for (const GeneratedPhoto &photo : photos)
        pages.append(photo.page);
    return pages;
}

} // namespace velmora::test
