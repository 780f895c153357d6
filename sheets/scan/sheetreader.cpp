#include "sheets/scan/sheetreader.h"

#include "papers/serial.h"
#include "sheets/marks.h"
#include "sheets/scan/matview.h"
#include "sheets/scan/sheetimages.h"

#include <QHash>
#include <QThread>
#include <opencv2/imgproc.hpp>

// The decoder gives its texts as UTF-8.
#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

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
// Darker than this share of the local white is ink.
constexpr double kInkShare = 0.6;
// Where the marks' centres lie in the frame.
constexpr double kMarkCentre = kMarkSize / 2;
const std::array<cv::Point2d, 4> kMarkCentres{
    cv::Point2d(kMarkCentre, kMarkCentre), cv::Point2d(kSheetFrameWidth - kMarkCentre, kMarkCentre),
    cv::Point2d(kMarkCentre, kSheetFrameHeight - kMarkCentre),
    cv::Point2d(kSheetFrameWidth - kMarkCentre, kSheetFrameHeight - kMarkCentre)};
// The code stands in the top right of the frame, left of the top-right mark;
// it is decoded from this area, upright, at kCodePxPerMm.
const QRectF kCodeSearch(kSheetFrameWidth - 62, 0, 62, 42);
constexpr double kCodePxPerMm = 6.0;
// A bubble is sampled inside this share of its radius, clear of its outline.
constexpr double kSampleShare = 0.7;

const QString kNoMarks = QStringLiteral("The four corner marks of an answer sheet were not found on the page.");

struct Component
{
    cv::Point2d centre; // on the page scaled down
    cv::Rect box;
    double side = 0;
};

// Corners in the order top left, top right, bottom left, bottom right.
using Corners = std::array<int, 4>;

// How a page can lie in the image: turned clockwise by this many degrees,
// and which image corner each corner of the frame then stands at.
struct Orientation
{
    int turn;
    Corners frameToImage;
};
const std::array<Orientation, 4> kOrientations{Orientation{0, {0, 1, 2, 3}}, Orientation{90, {1, 3, 0, 2}},
                                               Orientation{180, {3, 2, 1, 0}}, Orientation{270, {2, 0, 3, 1}}};

struct Registration
{
    std::array<cv::Point2d, 4> centres; // in page pixels, by image corner: top left, top right, bottom left, bottom right
    int turn = 0;                       // the page's turn in the image, clockwise
    Corners frameToImage{0, 1, 2, 3};   // per frame corner, the image corner its mark was found at
    double markReflectance = 0;         // of the solid mark's ink against its paper
};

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

QString decodeCode(const QImage &page, const std::array<double, 9> &frameToImage)
{
    const QImage crop = cropFrameRect(page, frameToImage, kCodeSearch, kCodePxPerMm);
    if (crop.isNull())
        return {};
    const ZXing::ImageView view(crop.constBits(), crop.width(), crop.height(), ZXing::ImageFormat::Lum,
                                int(crop.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) {
        hints.setTryHarder(true);
        hints.setBinarizer(ZXing::Binarizer::GlobalHistogram);
        result = ZXing::ReadBarcode(view, hints);
    }
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

// Mean ink of a bubble: 0 paper white .. 1 as dark as the printed marks,
// against the paper round it.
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

} // namespace

PageReading readSheetPage(const ScanPage &page, const QString &expectedTest, const LayoutLookup &layouts)
{
    PageReading reading;
    reading.source = page.source;
    reading.sourcePage = page.sourcePage;
    if (page.image.isNull()) {
        reading.unreadReason = page.error.isEmpty() ? QStringLiteral("The page could not be read.") : page.error;
        return reading;
    }
    const QImage image = page.image.format() == QImage::Format_Grayscale8
                             ? page.image
                             : page.image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat grey = matView(image);
    if (grey.cols < 200 || grey.rows < 200) {
        reading.unreadReason = QStringLiteral("The page is too small to be a scanned answer sheet.");
        return reading;
    }
    cv::Mat white;
    double whiteScale = 1;
    const std::optional<Registration> marks = findMarks(grey, white, whiteScale);
    if (!marks) {
        reading.unreadReason = kNoMarks;
        return reading;
    }
    const cv::Matx33d map = frameMapping(*marks);
    std::copy(map.val, map.val + 9, reading.frameToImage.begin());
    reading.turn = marks->turn;

    const QString text = decodeCode(image, reading.frameToImage);
    if (text.isEmpty()) {
        reading.unreadReason = QStringLiteral("The code of the answer sheet could not be read.");
        return reading;
    }
    const std::optional<SheetPayload> payload = decodePayload(text);
    if (!payload) {
        reading.unreadReason = QStringLiteral("The code on the page is not that of an answer sheet.");
        return reading;
    }
    const QString serial = serialText(payload->seed, payload->count);
    if (payload->test != expectedTest) {
        reading.unreadReason =
            QStringLiteral("The sheet of paper %1 belongs to another test (identity %2, not %3).")
                .arg(serial, payload->test, expectedTest);
        return reading;
    }
    const std::optional<SheetPage> layout = layouts ? layouts(*payload) : std::nullopt;
    if (!layout) {
        reading.unreadReason =
            QStringLiteral("The sheet's serial number %1 (page %2 of %3) does not belong to this test.")
                .arg(serial)
                .arg(payload->page)
                .arg(payload->pages);
        return reading;
    }
    reading.payload = payload;

    const auto fill = [&](const Bubble &bubble) {
        return bubbleFill(grey, map, bubble.center, white, whiteScale, marks->markReflectance);
    };
    QList<QList<double>> groups;
    for (const SheetRow &row : layout->rows) {
        QList<double> fills;
        for (const Bubble &bubble : row.bubbles)
            fills.append(fill(bubble));
        groups.append(fills);
    }
    for (const QList<Bubble> &column : layout->studentColumns) {
        QList<double> fills;
        for (const Bubble &bubble : column)
            fills.append(fill(bubble));
        groups.append(fills);
    }
    const QList<MarkReading> read = readMarks(groups);
    for (int i = 0; i < layout->rows.size(); ++i) {
        const SheetRow &row = layout->rows[i];
        PositionReading position;
        position.position = row.position;
        position.fill = groups[i];
        position.status = read[i].status;
        if (read[i].status == MarkStatus::Ok)
            position.value = row.bubbles[read[i].index].value;
        reading.positions.append(position);
    }
    for (int i = 0; i < layout->studentColumns.size(); ++i) {
        const MarkReading &column = read[layout->rows.size() + i];
        reading.studentColumns.append(column.status);
        reading.student += column.status == MarkStatus::Ok
                               ? QString::number(layout->studentColumns[i][column.index].value)
                               : QStringLiteral("?");
    }
    return reading;
}

QList<PageReading> readScans(const QStringList &files, const ScanLayouts &layouts, const Progress &progress)
{
    std::vector<ScanFile> scans;
    std::vector<std::pair<int, int>> jobs; // file, page
    for (const QString &path : files) {
        scans.push_back(ScanFile::open(path));
        for (int page = 0; page < scans.back().pageCount(); ++page)
            jobs.emplace_back(int(scans.size()) - 1, page);
    }
    const int total = int(jobs.size());
    if (stopAsked(progress, 0, total))
        return {};

    std::vector<std::optional<PageReading>> readings(jobs.size());
    std::mutex mutex;
    std::condition_variable changed;
    int next = 0;
    int done = 0;
    bool stopped = false;
    int running = std::clamp(QThread::idealThreadCount(), 1, std::max(1, total));
    const auto work = [&] {
        for (;;) {
            int job;
            {
                std::lock_guard lock(mutex);
                if (next >= total || stopped)
                    break;
                job = next++;
            }
            const ScanFile &scan = scans[size_t(jobs[size_t(job)].first)];
            PageReading reading = readSheetPage(scan.page(jobs[size_t(job)].second), layouts.test, layouts.layouts);
            std::lock_guard lock(mutex);
            readings[size_t(job)] = std::move(reading);
            ++done;
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        --running;
        changed.notify_all();
    };
    std::vector<std::thread> workers;
    for (int i = running; i > 0; --i)
        workers.emplace_back(work);
    // Progress is reported from the calling thread.
    {
        std::unique_lock lock(mutex);
        int reported = 0;
        while (running > 0) {
            changed.wait(lock, [&] { return done != reported || running == 0; });
            if (done != reported && progress) {
                reported = done;
                lock.unlock();
                const bool stop = stopAsked(progress, reported, total);
                lock.lock();
                stopped = stopped || stop;
            }
            reported = done;
        }
    }
    for (std::thread &worker : workers)
        worker.join();

    QList<PageReading> result;
    for (auto &reading : readings)
        if (reading)
            result.append(std::move(*reading));
    return result;
}

} // namespace velmora
