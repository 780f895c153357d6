#include "sheets/scan/sheetreader.h"

#include "papers/serial.h"
#include "sheets/scan/bubblesampling.h"
#include "sheets/scan/matview.h"
#include "sheets/scan/photopage.h"
#include "sheets/scan/ringalignment.h"
#include "sheets/scan/sheetcodereader.h"
#include "sheets/scan/sheetregistration.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>

namespace velmora {

namespace {

const QString kNoMarks = QStringLiteral("The four corner marks of an answer sheet were not found on the page.");
// In a photo, the marks found on the page as flattened stand within this many
// millimetres of where the marks found in the picture put them.
constexpr double kMaxPhotoMarkShift = 2.0;
// A photo where more than this share of the rows and columns of bubbles are
// not where the paper's bend puts them is not read.
constexpr double kMaxDoubtfulGroups = 0.2;
const QString kTooDistorted = QStringLiteral(
    "The corner marks found do not fit the sheet's rows of bubbles (a photo too distorted, or a mark covered).");

// Where the sheet was found: the image it is read from (the page itself, or a
// photo flattened), its marks there, the paper's white, and the mapping of
// that image's pixels to the page's.
struct Located
{
    QImage image;
    Registration marks;
    cv::Mat white;
    double whiteScale = 1;
    cv::Matx33d toPage = cv::Matx33d::eye();
    bool photo = false;
};

std::optional<Located> locateScan(const QImage &page)
{
    Located located;
    located.image = page;
    const std::optional<Registration> marks = findMarks(matView(page), located.white, located.whiteScale);
    if (!marks)
        return std::nullopt;
    located.marks = *marks;
    return located;
}

// A photo: the page flattened from the marks found in the picture, then
// registered as a scan; the marks must be found again where the picture put
// them.
std::optional<Located> locatePhoto(const cv::Mat &picture, QString &reason)
{
    std::optional<FlatPhoto> flat = flattenPhoto(picture);
    if (!flat)
        return std::nullopt;
    std::optional<Located> located = locateScan(flat->image);
    if (!located)
        return std::nullopt;
    for (int corner = 0; corner < 4; ++corner)
        if (cv::norm(located->marks.centres[size_t(corner)] - flatMarkCentre(*flat, corner)) / kPhotoPxPerMm >
            kMaxPhotoMarkShift) {
            reason = kTooDistorted;
            return std::nullopt;
        }
    located->toPage = flat->toPhoto;
    located->photo = true;
    return located;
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
    const cv::Mat pageGrey = matView(image);
    if (pageGrey.cols < 200 || pageGrey.rows < 200) {
        reading.unreadReason = QStringLiteral("The page is too small to be a scanned answer sheet.");
        return reading;
    }
    std::optional<Located> located = locateScan(image);
    if (!located) {
        QString reason = kNoMarks;
        located = locatePhoto(pageGrey, reason);
        if (!located) {
            reading.unreadReason = reason;
            return reading;
        }
    }
    const cv::Mat grey = matView(located->image);
    const cv::Matx33d map = frameMapping(located->marks);
    const cv::Matx33d toPage = located->toPage * map;
    std::copy(toPage.val, toPage.val + 9, reading.frameToImage.begin());
    reading.turn = located->marks.turn;

    std::array<double, 9> frameToRead{};
    std::copy(map.val, map.val + 9, frameToRead.begin());
    const QString text = readSheetCode(located->image, frameToRead);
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

    const auto fillAt = [&](const cv::Matx33d &at, const Bubble &bubble) {
        return bubbleFill(grey, at, bubble.center, located->white, located->whiteScale,
                          located->marks.markReflectance);
    };
    if (!located->photo) {
        readBubbles(*layout, [&](const Bubble &bubble) { return fillAt(map, bubble); }, reading);
        return reading;
    }
    // A photo: the paper may bend between the marks.
    const RingAlignment alignment = RingAlignment::measure(grey, map, *layout);
    if (alignment.doubtfulShare() > kMaxDoubtfulGroups) {
        PageReading unread;
        unread.source = reading.source;
        unread.sourcePage = reading.sourcePage;
        unread.unreadReason = kTooDistorted;
        return unread;
    }
    readBubbles(
        *layout, [&](const Bubble &bubble) { return fillAt(alignment.mapAt(map, bubble.center), bubble); }, reading,
        alignment.doubtful());
    return reading;
}

QList<PageReading> readScans(const QStringList &files, const ScanLayouts &layouts, const Progress &progress)
{
    struct Job
    {
        const ScanFile *scan = nullptr;
        int page = 0;
        std::optional<PageReading> reading;
    };
    std::vector<ScanFile> scans;
    for (const QString &path : files)
        scans.push_back(ScanFile::open(path));
    std::vector<Job> jobs;
    for (const ScanFile &scan : scans)
        for (int page = 0; page < scan.pageCount(); ++page)
            jobs.push_back({&scan, page, {}});
    const int total = int(jobs.size());
    if (stopAsked(progress, 0, total))
        return {};

    // The pages are read on a pool of their own; each, read or passed over
    // after a stop, releases one count of finished, so that the calling
    // thread reports progress as pages are read.
    std::atomic_bool stopped = false;
    QSemaphore finished;
    QThreadPool pool;
    pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, std::max(1, total)));
    QFuture<void> reading = QtConcurrent::map(&pool, jobs, [&](Job &job) {
        if (!stopped)
            job.reading = readSheetPage(job.scan->page(job.page), layouts.test, layouts.layouts);
        finished.release();
    });
    for (int done = 0; done < total && !stopped;) {
        finished.acquire();
        ++done;
        stopped = stopAsked(progress, done, total);
    }
    reading.waitForFinished();

    QList<PageReading> result;
    for (Job &job : jobs)
        if (job.reading)
            result.append(std::move(*job.reading));
    return result;
}

} // namespace velmora
