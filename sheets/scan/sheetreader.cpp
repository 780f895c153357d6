#include "sheets/scan/sheetreader.h"

#include "papers/serial.h"
#include "sheets/scan/bubblesampling.h"
#include "sheets/scan/matview.h"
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

    const QString text = readSheetCode(image, reading.frameToImage);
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

    readBubbles(
        *layout,
        [&](const Bubble &bubble) {
            return bubbleFill(grey, map, bubble.center, white, whiteScale, marks->markReflectance);
        },
        reading);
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
