#include "sheets/scan/matview.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetimages.h"
#include "sheets/scan/sheetpdf.h"
#include "sheets/scan/sheetreader.h"
#include "tests/support/scangenerator.h"
#include "tests/support/testutil.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTransform>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/objdetect.hpp>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>

namespace velmora {
namespace {

using test::GeneratedPage;
using test::ScanPlan;

void printCorpus(const QString &line)
{
    std::printf("[ corpus   ] %s\n", qPrintable(line));
    std::fflush(stdout);
}

// What reading a corpus gave, and every position read wrongly, for the
// test's output.
void printScore(const QString &corpus, const test::ScanScore &score)
{
    printCorpus(QStringLiteral("%1: %2 pages, %3 identified; %4 positions: %5 right (%6 %), %7 flagged for review "
                         "(%8 needlessly, %9 %), %10 wrong without a flag; student numbers %11 right, %12 flagged, "
                         "%13 wrong")
              .arg(corpus)
              .arg(score.pages)
              .arg(score.identified)
              .arg(score.positions)
              .arg(score.right)
              .arg(100.0 * score.right / std::max(1, score.positions), 0, 'f', 2)
              .arg(score.flagged)
              .arg(score.needlessFlags)
              .arg(100.0 * score.needlessFlags / std::max(1, score.positions), 0, 'f', 2)
              .arg(score.wrongUnflagged)
              .arg(score.studentsRight)
              .arg(score.studentsFlagged)
              .arg(score.studentsWrong));
    for (const QString &failure : score.failures)
        printCorpus(failure);
}

// Every page known, and nothing read wrongly without a flag.
void expectEveryPageAndNoSilentError(const test::ScanScore &score)
{
    EXPECT_EQ(score.identified, score.pages);
    EXPECT_EQ(score.wrongUnflagged, 0);
    EXPECT_EQ(score.studentsWrong, 0);
}

// One test file for all the tests here; the distorted corpus of its sheets
// and a sheet of another test are made on first use, so a test that needs
// neither runs alone quickly.
class ScanReader : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<AppState>();
        ASSERT_TRUE(testutil::CreateTest(*state, dir->filePath(QStringLiteral("t.qdb")),
                                         testutil::EveryKindQuestions(130, QStringLiteral("Main"), 9, 4)));
    }

    static void makeCorpus()
    {
        if (!corpus.isEmpty())
            return;
        ScanPlan plan;
        plan.seed = 20261;
        // Six papers of one sheet page and two of two pages; the last page
        // of the last goes missing and the first page is scanned twice.
        plan.papers = {{238, 60}, {17, 60}, {4051, 60}, {912, 40}, {77, 60}, {3003, 25}, {555, 120}, {700, 101}};
        plan.turnedShare = 0.25;
        plan.missingPage = true;
        plan.repeatedPage = true;
        QList<GeneratedPage> pages;
        ASSERT_TRUE(test::generateScans(*state, plan, pages));
        ASSERT_EQ(pages.size(), 10);
        ASSERT_EQ(pages.last().serial.seed, 238);
        ASSERT_EQ(pages[pages.size() - 2].serial.seed, 700);
        test::shuffleScans(pages, 99);
        // The stack is fed with at least one page upside down.
        ASSERT_TRUE(std::any_of(pages.begin(), pages.end(), [](const GeneratedPage &page) { return page.turn == 180; }));
        corpus = pages;
    }

    static void makeForeign()
    {
        AppState other;
        testutil::TestOptions options;
        options.testName = QStringLiteral("Another test");
        ASSERT_TRUE(testutil::CreateTest(other, dir->filePath(QStringLiteral("other.qdb")),
                                         testutil::EveryKindQuestions(30, QStringLiteral("Other"), 9, 4), options));
        ScanPlan plan;
        plan.seed = 5;
        plan.papers = {{238, 30}};
        ASSERT_TRUE(test::generateScans(other, plan, foreign));
    }

    // The sheets of papers as printed, straight from their PDF.
    static QString printedSheets(const QList<Serial> &papers, int studentDigits = 4)
    {
        const QString path = dir->filePath(QStringLiteral("printed-%1.pdf").arg(papers.first().seed));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(renderSheetsToPdf(*state, papers, studentDigits, false, file));
        return path;
    }

    static void TearDownTestSuite()
    {
        state.reset();
        dir.reset();
        corpus.clear();
        foreign.clear();
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<AppState> state;
    static inline QList<GeneratedPage> corpus;
    static inline QList<GeneratedPage> foreign;

    static PageReading read(const QImage &image, const QString &source = QStringLiteral("scan"))
    {
        return readSheetPage({source, 1, image, {}}, testIdentity(state->recHeader), sheetLayouts(*state));
    }
};

TEST_F(ScanReader, ReadsTheShuffledCorpusFromOnePdfNeverWrongWithoutAFlag)
{
    ASSERT_NO_FATAL_FAILURE(makeCorpus());
    const QString path = dir->filePath(QStringLiteral("corpus.pdf"));
    ASSERT_TRUE(test::writeScanPdf(corpus, path));
    QList<std::pair<int, int>> progress;
    const QList<PageReading> readings =
        readScans({path}, scanLayouts(*state), [&](int done, int total) {
            progress.append({done, total});
            return true;
        });
    ASSERT_EQ(readings.size(), corpus.size());
    for (int i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].source, path);
        EXPECT_EQ(readings[i].sourcePage, i + 1);
    }
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), std::make_pair(0, int(corpus.size())));
    EXPECT_EQ(progress.last(), std::make_pair(int(corpus.size()), int(corpus.size())));

    const test::ScanScore score = test::scoreReadings(corpus, readings);
    printScore(QStringLiteral("distorted"), score);
    expectEveryPageAndNoSilentError(score);
    EXPECT_GE(score.right * 1000, score.positions * 999);
    // Every planted ambiguity is there to be flagged.
    int planted = 0;
    for (const GeneratedPage &page : corpus)
        for (const test::PlantedPosition &position : page.positions)
            planted += position.expect == test::Expect::Review;
    EXPECT_GT(planted, 0);
}

// Sheets as a class fills them: pen sheets with answers in pencil, pencil
// with the paper's grain, marks that leave part of the circle empty, light
// scans, pages fed sideways. What a grader reads at a glance is read, and
// nothing is read wrong without a flag.
TEST_F(ScanReader, ReadsClearPencilAndPartlyFilledMarksWithoutNeedlessFlags)
{
    ScanPlan plan;
    // A larger sample, to tune the reading rules by: VELMORA_SCAN_SAMPLE=papers[,seed].
    const QStringList sample = qEnvironmentVariable("VELMORA_SCAN_SAMPLE").split(u',');
    const int papers = sample.value(0).toInt();
    plan.seed = sample.size() > 1 ? sample[1].toUInt() : 777;
    for (int i = 0; i < (papers > 0 ? papers : 12); ++i)
        plan.papers.append(Serial{qint16(601 + 13 * i), 100});
    plan.studentDigits = 6;
    plan.turnedShare = 0.15;
    plan.sidewaysShare = 0.2;
    plan.pencilOnPenShare = 0.15;
    plan.pencilGrain = true;
    plan.partialShare = 0.25;
    plan.lightScanShare = 0.4;
    QList<GeneratedPage> pages;
    ASSERT_TRUE(test::generateScans(*state, plan, pages));
    QList<PageReading> readings;
    for (const GeneratedPage &page : pages)
        readings.append(read(page.image));
    const test::ScanScore score = test::scoreReadings(pages, readings);
    printScore(QStringLiteral("hand-like"), score);
    expectEveryPageAndNoSilentError(score);
    // At most 0.2 % of the positions flagged needlessly.
    EXPECT_LE(score.needlessFlags * 1000, score.positions * 2);
}

// Scans are read against layouts made once from the test: the reading itself
// reads nothing of the test file.
TEST_F(ScanReader, ReadsScansAgainstLayoutsMadeBeforehand)
{
    const QString path = printedSheets({{41, 120}, {42, 20}});
    const ScanLayouts layouts = scanLayouts(*state);
    const PositionTable intact = state->lngQuesPos;
    for (qint32 &position : state->lngQuesPos) {
        if (position > 0)
            position = 1 << 24; // no question can be read from here on
    }
    const QList<PageReading> readings = readScans({path}, layouts);
    state->lngQuesPos = intact;
    ASSERT_EQ(readings.size(), 3);
    const int positions[] = {100, 20, 20};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(readings[i].payload) << qPrintable(readings[i].unreadReason);
        EXPECT_EQ(readings[i].positions.size(), positions[i]);
    }
}

TEST_F(ScanReader, ReadsThePrintedSheetsPdfItselfAsBlankSheets)
{
    // Pages drawn rather than scanned are rendered, on every core.
    const QList<PageReading> readings = readScans({printedSheets({{31, 120}, {32, 20}})}, scanLayouts(*state));
    ASSERT_EQ(readings.size(), 3);
    const int pages[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(readings[i].payload) << qPrintable(readings[i].unreadReason);
        EXPECT_EQ(readings[i].payload->page, pages[i]);
        EXPECT_EQ(readings[i].turn, 0);
        EXPECT_EQ(readings[i].student, QStringLiteral("????"));
        for (const PositionReading &position : readings[i].positions)
            EXPECT_EQ(position.status, MarkStatus::Blank) << i << " " << position.position;
    }
    EXPECT_EQ(readings[0].positions.size(), 100);
    EXPECT_EQ(readings[1].positions.size(), 20);
}

TEST_F(ScanReader, ReadsImageFilesAndEveryFrameOfATiff)
{
    ASSERT_NO_FATAL_FAILURE(makeCorpus());
    const QList<GeneratedPage> pages = corpus.mid(0, 3);
    const QString png = dir->filePath(QStringLiteral("one.png"));
    const QString jpeg = dir->filePath(QStringLiteral("two.jpg"));
    const QString tiff = dir->filePath(QStringLiteral("all.tif"));
    ASSERT_TRUE(pages[0].image.save(png));
    ASSERT_TRUE(pages[1].image.save(jpeg, "JPG", 85));
    std::vector<cv::Mat> frames;
    for (const GeneratedPage &page : pages)
        frames.push_back(matView(page.image).clone());
    ASSERT_TRUE(cv::imwritemulti(tiff.toStdString(), frames));

    const QList<PageReading> readings = readScans({png, jpeg, tiff}, scanLayouts(*state));
    ASSERT_EQ(readings.size(), 5);
    const QList<GeneratedPage> expected{pages[0], pages[1], pages[0], pages[1], pages[2]};
    const int framesOf[] = {1, 1, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readings[i].sourcePage, framesOf[i]) << i;
    const test::ScanScore score = test::scoreReadings(expected, readings);
    EXPECT_EQ(score.identified, 5);
    EXPECT_EQ(score.wrongUnflagged, 0);
}

TEST_F(ScanReader, RefusesASheetOfAnotherTestNamingIt)
{
    ASSERT_NO_FATAL_FAILURE(makeForeign());
    const PageReading reading = read(foreign[0].image);
    EXPECT_FALSE(reading.payload);
    EXPECT_TRUE(reading.positions.isEmpty());
    EXPECT_TRUE(reading.unreadReason.contains(QStringLiteral("another test"))) << qPrintable(reading.unreadReason);
    EXPECT_TRUE(reading.unreadReason.contains(QStringLiteral("238-30"))) << qPrintable(reading.unreadReason);
}

TEST_F(ScanReader, ReportsPagesThatAreNoSheetWithAReason)
{
    const QImage sheet = ScanFile::open(printedSheets({{41, 30}})).page(0).image;
    ASSERT_TRUE(read(sheet).payload);
    QImage blank(sheet.size(), QImage::Format_Grayscale8);
    blank.fill(235);
    QImage noise(sheet.size(), QImage::Format_Grayscale8);
    std::mt19937 random(3);
    for (int y = 0; y < noise.height(); ++y) {
        uchar *row = noise.scanLine(y);
        for (int x = 0; x < noise.width(); ++x)
            row[x] = uchar(random() & 0xff);
    }
    const struct
    {
        const char *what;
        QImage image;
    } cases[] = {
        {"blank paper", blank},
        {"random noise", noise},
        {"bottom cut off", sheet.copy(0, 0, sheet.width(), sheet.height() * 2 / 3)},
        {"right side cut off", sheet.copy(0, 0, sheet.width() * 3 / 5, sheet.height())},
        {"tiny", sheet.scaled(60, 80)},
        {"null", QImage()},
    };
    for (const auto &c : cases) {
        const PageReading reading = read(c.image);
        EXPECT_FALSE(reading.payload) << c.what;
        EXPECT_FALSE(reading.unreadReason.isEmpty()) << c.what;
    }
}

// The corner marks must fit the frame's rectangle: with one mark covered and
// a square of the same size printed elsewhere, the four dark squares nearest
// the corners are no frame, and reading the bubbles against them would read
// wrong rows as blank.
TEST_F(ScanReader, APageWithAMarkHiddenAndAnotherSquareElsewhereIsUnread)
{
    const QImage sheet = ScanFile::open(printedSheets({{43, 40}})).page(0).image;
    const PageReading clean = read(sheet);
    ASSERT_TRUE(clean.payload) << qPrintable(clean.unreadReason);
    const cv::Matx33d map(clean.frameToImage.data());
    const auto at = [&](QPointF mm) {
        const cv::Vec3d p = map * cv::Vec3d(mm.x(), mm.y(), 1);
        return QPointF(p[0] / p[2], p[1] / p[2]);
    };
    const double pxPerMm = (at({100, 0}) - at({0, 0})).x() / 100;
    const auto square = [&](QPointF topLeftMm, double sideMm) {
        return QRectF(at(topLeftMm), QSizeF(sideMm, sideMm) * pxPerMm);
    };
    // The bottom-left mark, and where the other square stands (mm from it).
    const QPointF hidden(0, kSheetFrameHeight - kMarkSize);
    const QPointF offsets[] = {{0, -30}, {25, 0}, {0, 14}, {-12, 0}, {10, -10}, {-8, 8}, {5, 0}, {0, -6}};
    for (const QPointF offset : offsets) {
        QImage page = sheet.copy();
        {
            QPainter painter(&page);
            painter.fillRect(square(hidden - QPointF(1, 1), kMarkSize + 2), Qt::white);
            // Ringed like the marks other than the top left.
            painter.fillRect(square(hidden + offset, kMarkSize), Qt::black);
            const double inset = (kMarkSize - kMarkHoleSize) / 2;
            painter.fillRect(square(hidden + offset + QPointF(inset, inset), kMarkHoleSize), Qt::white);
        }
        const PageReading reading = read(page);
        EXPECT_FALSE(reading.payload) << offset.x() << "," << offset.y();
        EXPECT_TRUE(reading.positions.isEmpty()) << offset.x() << "," << offset.y();
        EXPECT_TRUE(reading.unreadReason.contains(QStringLiteral("corner marks")))
            << offset.x() << "," << offset.y() << ": " << qPrintable(reading.unreadReason);
    }
}

// Empty bubbles are measured against the paper round them: a sheet lit from
// one side, its paper white falling by 60 % across the page, has no marks.
TEST_F(ScanReader, AnUnfilledSheetLitFromOneSideReadsBlank)
{
    const QImage sheet = ScanFile::open(printedSheets({{44, 40}})).page(0).image;
    const struct
    {
        const char *what;
        bool acrossWidth;
        bool darkAtStart;
    } lights[] = {{"light from the left", true, false},
                  {"light from the right", true, true},
                  {"light from below", false, true}};
    for (const auto &light : lights) {
        QImage page = sheet.convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < page.height(); ++y) {
            uchar *row = page.scanLine(y);
            for (int x = 0; x < page.width(); ++x) {
                double along = light.acrossWidth ? double(x) / (page.width() - 1) : double(y) / (page.height() - 1);
                if (light.darkAtStart)
                    along = 1 - along;
                row[x] = uchar(std::lround(row[x] * (1 - 0.6 * along)));
            }
        }
        const PageReading reading = read(page);
        ASSERT_TRUE(reading.payload) << light.what << ": " << qPrintable(reading.unreadReason);
        ASSERT_EQ(reading.positions.size(), 40) << light.what;
        int marked = 0;
        for (const PositionReading &position : reading.positions)
            marked += position.status != MarkStatus::Blank;
        EXPECT_EQ(marked, 0) << light.what;
        EXPECT_EQ(reading.student, QStringLiteral("????")) << light.what;
    }
}

TEST_F(ScanReader, DamagedFilesGiveAnUnreadPageEach)
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QImage sheet(1200, 1600, QImage::Format_Grayscale8);
        sheet.fill(200);
        sheet.save(&buffer, "PNG");
    }
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cut.pdf", QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n")},
        {"garbage.png", QByteArrayLiteral("\x89PNG\r\n\x1a\n garbage")},
        {"cut.png", pdf.left(pdf.size() / 3)},
        {"text.tif", QByteArray("just some text")},
        {"empty.jpg", QByteArray()},
    };
    QStringList files;
    for (const auto &c : cases) {
        files.append(dir->filePath(QString::fromLatin1(c.name)));
        ASSERT_TRUE(testutil::WriteFileBytes(files.last(), c.bytes));
    }
    files.append(dir->filePath(QStringLiteral("missing.pdf")));
    const QList<PageReading> readings = readScans(files, scanLayouts(*state));
    ASSERT_EQ(readings.size(), files.size());
    for (int i = 0; i < files.size(); ++i) {
        EXPECT_EQ(readings[i].source, files[i]);
        EXPECT_FALSE(readings[i].payload) << qPrintable(files[i]);
        EXPECT_FALSE(readings[i].unreadReason.isEmpty()) << qPrintable(files[i]);
    }
}

TEST_F(ScanReader, CancelStopsReading)
{
    const QString path = printedSheets({{51, 10}, {52, 10}, {53, 10}, {54, 10}, {55, 10}, {56, 10}});
    const QList<PageReading> readings =
        readScans({path}, scanLayouts(*state), [&](int done, int) { return done < 1; });
    EXPECT_GE(readings.size(), 1);
    EXPECT_LT(readings.size(), 6);
    for (const PageReading &reading : readings)
        EXPECT_TRUE(reading.payload) << qPrintable(reading.unreadReason);
}

TEST_F(ScanReader, ReadsCropsAndAnnotatesUprightWhicheverWayThePageWasFed)
{
    ASSERT_NO_FATAL_FAILURE(makeCorpus());
    const auto upright = std::find_if(corpus.begin(), corpus.end(),
                                      [&](const GeneratedPage &page) { return page.turn == 0; });
    ASSERT_NE(upright, corpus.end());
    const PageReading asFed = read(upright->image);
    ASSERT_TRUE(asFed.payload) << qPrintable(asFed.unreadReason);
    // The same scan fed upside down and sideways, either way: the same page
    // read alike, its turn told by the corner marks.
    for (const int turn : {0, 90, 180, 270}) {
        GeneratedPage page = *upright;
        page.image = upright->image.transformed(QTransform().rotate(turn));
        page.turn = turn;
        const PageReading reading = read(page.image);
        ASSERT_TRUE(reading.payload) << turn << ": " << qPrintable(reading.unreadReason);
        EXPECT_EQ(reading.turn, turn);
        EXPECT_EQ(reading.student, asFed.student) << turn;
        ASSERT_EQ(reading.positions.size(), asFed.positions.size()) << turn;
        for (int i = 0; i < reading.positions.size(); ++i) {
            EXPECT_EQ(reading.positions[i].status, asFed.positions[i].status) << turn << " " << i;
            EXPECT_EQ(reading.positions[i].value, asFed.positions[i].value) << turn << " " << i;
        }
        const test::ScanScore score = test::scoreReadings({page}, {reading});
        EXPECT_EQ(score.wrongUnflagged, 0) << turn;
        EXPECT_EQ(score.needlessFlags, 0) << turn;

        // The solid top-left mark comes out at the crop's top left; the
        // bottom-right mark has its white hole.
        const QImage topLeft = cropFrameRect(page.image, reading.frameToImage, QRectF(0, 0, kMarkSize, kMarkSize), 8);
        const QImage bottomRight =
            cropFrameRect(page.image, reading.frameToImage,
                          QRectF(kSheetFrameWidth - kMarkSize, kSheetFrameHeight - kMarkSize, kMarkSize, kMarkSize), 8);
        ASSERT_EQ(topLeft.size(), QSize(56, 56));
        EXPECT_LT(qGray(topLeft.pixel(28, 28)), 110) << turn;
        EXPECT_LT(qGray(topLeft.pixel(6, 6)), 110) << turn;
        EXPECT_GT(qGray(bottomRight.pixel(28, 28)), 140) << turn;
        EXPECT_LT(qGray(bottomRight.pixel(6, 6)), 110) << turn;

        // Position 1 right, 2 wrong, 3 for review: green, red, orange rings
        // round their rows.
        const std::optional<SheetPage> layout = sheetLayouts(*state)(*reading.payload);
        ASSERT_TRUE(layout);
        QList<SheetAnswer> answers(3);
        for (int i = 0; i < 3; ++i) {
            answers[i].position = layout->rows[i].position;
            answers[i].correct = QStringLiteral("A");
        }
        answers[0].right = true;
        answers[2].review = true;
        const QImage annotated = annotateSheetPage(page.image, reading.frameToImage, *layout, answers);
        ASSERT_FALSE(annotated.isNull());
        const double pxPerMm = annotated.width() / (kSheetFrameWidth + 12.0);
        const auto ringColour = [&](int row) {
            const QRectF area = layout->rows[row].area;
            // The ring's top edge, half way along the row.
            const QPointF at((area.center().x() + 6.0) * pxPerMm, (area.top() - 0.3 + 6.0) * pxPerMm);
            return annotated.pixelColor(at.toPoint());
        };
        const QColor right = ringColour(0), wrong = ringColour(1), review = ringColour(2);
        EXPECT_GT(right.green(), right.red() + 60) << turn;
        EXPECT_GT(wrong.red(), wrong.green() + 100) << turn;
        EXPECT_GT(review.red(), 180) << turn;
        EXPECT_GT(review.green(), 90) << turn;
        EXPECT_LT(review.blue(), 80) << turn;
    }
}

// Which decoder reads the sheets' codes: the one the reader uses and
// OpenCV's, on the same upright crops of every corpus page. OpenCV decodes
// only when built with its QR decoding library; finding the code it always
// does, so that is measured too.
TEST_F(ScanReader, ComparesTheCodeDecodersOnTheCorpus)
{
    ASSERT_NO_FATAL_FAILURE(makeCorpus());
    int zxingRead = 0;
    int opencvFound = 0;
    int opencvRead = 0;
    qint64 zxingNs = 0;
    qint64 opencvNs = 0;
    cv::QRCodeDetector detector;
    for (const GeneratedPage &page : corpus) {
        const PageReading reading = read(page.image);
        ASSERT_TRUE(reading.payload) << qPrintable(reading.unreadReason);
        const std::optional<SheetPage> layout = sheetLayouts(*state)(*reading.payload);
        ASSERT_TRUE(layout);
        const QString expected = encodePayload(*reading.payload);
        const QImage crop = cropFrameRect(page.image, reading.frameToImage, layout->code.adjusted(-5, -5, 5, 5), 6);
        QElapsedTimer timer;
        timer.start();
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::QRCode);
        const ZXing::Result result = ZXing::ReadBarcode(
            {crop.constBits(), crop.width(), crop.height(), ZXing::ImageFormat::Lum, int(crop.bytesPerLine())}, hints);
        zxingNs += timer.nsecsElapsed();
        zxingRead += result.isValid() && QString::fromStdString(result.text()) == expected;

        const cv::Mat mat = matView(crop);
        timer.restart();
        std::vector<cv::Point2f> corners;
        const bool found = detector.detect(mat, corners);
        opencvFound += found;
        if (found && opencvFound == 1 + opencvRead) {
            // Decoding is tried until it fails once: without its library it
            // never succeeds and says so on every call.
            opencvRead += QString::fromStdString(detector.decode(mat, corners)) == expected;
        }
        opencvNs += timer.nsecsElapsed();
    }
    printCorpus(QStringLiteral("code decoders on %1 pages: ZXing-cpp decoded %2 in %3 ms; OpenCV QRCodeDetector found "
                         "%4 and decoded %5 in %6 ms")
              .arg(corpus.size())
              .arg(zxingRead)
              .arg(zxingNs / 1e6, 0, 'f', 1)
              .arg(opencvFound)
              .arg(opencvRead)
              .arg(opencvNs / 1e6, 0, 'f', 1));
    EXPECT_EQ(zxingRead, corpus.size());
}

} // namespace
} // namespace velmora
