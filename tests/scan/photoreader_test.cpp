#include "sheets/scan/matview.h"
#include "sheets/scan/ringalignment.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetpdf.h"
#include "sheets/scan/sheetimages.h"
#include "sheets/scan/sheetreader.h"
#include "tests/support/scanphotos.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace velmora {
namespace {

using test::GeneratedPhoto;
using test::PhotoPlan;

void printPhotos(const QString &line)
{
    std::printf("[ photos   ] %s\n", qPrintable(line));
    std::fflush(stdout);
}

// Sheets photographed with a phone, read from their JPEG files as the scan
// reading reads any image file.
class PhotoReader : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        state = std::make_unique<AppState>();
        ASSERT_TRUE(testutil::CreateTest(*state, dir->filePath(QStringLiteral("t.qdb")),
                                         testutil::EveryKindQuestions(130, QStringLiteral("Main"), 9, 4)));
    }

    static void TearDownTestSuite()
    {
        state.reset();
        dir.reset();
    }

    static QList<GeneratedPhoto> photograph(const PhotoPlan &plan)
    {
        QList<GeneratedPhoto> photos;
        EXPECT_TRUE(test::generatePhotos(*state, plan, photos));
        // To look at them: VELMORA_PHOTO_DIR=folder keeps them there.
        const QString keep = qEnvironmentVariable("VELMORA_PHOTO_DIR");
        for (int i = 0; !keep.isEmpty() && i < photos.size(); ++i) {
            QFile file(QDir(keep).filePath(QStringLiteral("photo-%1-%2.jpg").arg(plan.seed).arg(i + 1)));
            if (file.open(QIODevice::WriteOnly))
                file.write(photos[i].jpeg);
            QImage::fromData(photos[i].jpeg)
                .scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .save(file.fileName() + QStringLiteral(".small.png"));
        }
        return photos;
    }

    static PageReading read(const GeneratedPhoto &photo)
    {
        const ScanFile file = ScanFile::fromData(photo.jpeg, QStringLiteral("photo.jpg"));
        return readSheetPage(file.page(0), testIdentity(state->recHeader), sheetLayouts(*state));
    }

    static test::ScanScore readAll(const QList<GeneratedPhoto> &photos, const QString &name,
                                   QList<PageReading> *out = nullptr)
    {
        QList<PageReading> local;
        QList<PageReading> &readings = out ? *out : local;
        for (const GeneratedPhoto &photo : photos)
            readings.append(read(photo));
        const test::ScanScore score = test::scoreReadings(test::pagesOf(photos), readings);
        printPhotos(QStringLiteral("%1: %2 photos, %3 identified; %4 positions: %5 right, %6 flagged (%7 needlessly), "
                             "%8 wrong without a flag; student numbers %9 right, %10 flagged, %11 wrong")
                  .arg(name)
                  .arg(score.pages)
                  .arg(score.identified)
                  .arg(score.positions)
                  .arg(score.right)
                  .arg(score.flagged)
                  .arg(score.needlessFlags)
                  .arg(score.wrongUnflagged)
                  .arg(score.studentsRight)
                  .arg(score.studentsFlagged)
                  .arg(score.studentsWrong));
        for (const QString &failure : score.failures)
            printPhotos(failure);
        for (int i = 0; i < readings.size(); ++i)
            if (!readings[i].payload)
                printPhotos(QStringLiteral("%1 photo %2 unread: %3").arg(name).arg(i + 1).arg(readings[i].unreadReason));
        return score;
    }

    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline std::unique_ptr<AppState> state;
};

struct PhotoCase
{
    const char *name;
    quint32 seed;
    double megapixels;
    double maxTilt;
    double shadow;
    double curl;
    int turn;
    int exifOrientation = 1;
};

PhotoPlan planOf(const PhotoCase &c)
{
    PhotoPlan plan;
    plan.seed = c.seed;
    // Sheets of 60 and of 100 positions.
    plan.papers = {{qint16(300 + c.seed), qint16(c.seed % 2 ? 60 : 100)}};
    plan.megapixels = c.megapixels;
    plan.maxTilt = c.maxTilt;
    plan.shadow = c.shadow;
    plan.curl = c.curl;
    plan.turns = {c.turn};
    plan.exifOrientation = c.exifOrientation;
    return plan;
}

// Photos as a teacher takes them: 8 to 12 megapixels, the page anywhere in
// the picture at up to 25 degrees, a shadow across it, the paper curled a
// little, each of the four turns, a phone that writes the turn in the file.
// Every page is identified, in its turn, and read as it was filled, nothing
// read wrong without a flag, few needless flags.
TEST_F(PhotoReader, ReadsPhotosInEveryTurnAtAnAngleUnderUnevenLight)
{
    const PhotoCase cases[] = {
        {"upright, 12 MP", 11, 12, 25, 0.45, 1.2, 0},
        {"a quarter turn, 12 MP", 12, 12, 25, 0.45, 1.2, 90},
        {"upside down, 8 MP", 13, 8, 25, 0.45, 1.2, 180},
        {"three quarters, 8 MP", 14, 8, 25, 0.45, 1.2, 270},
        {"deep shadow, 10 MP", 15, 10, 20, 0.6, 1.0, 90},
        {"flat and square, 12 MP", 16, 12, 5, 0.2, 0.3, 180},
        {"curled, 12 MP", 17, 12, 15, 0.3, 1.6, 0},
        {"stored turned, EXIF orientation 6", 18, 12, 20, 0.45, 1.0, 0, 6},
        {"stored turned, EXIF orientation 8", 19, 8, 20, 0.45, 1.0, 270, 8},
    };
    for (const PhotoCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<GeneratedPhoto> photos = photograph(planOf(c));
        ASSERT_EQ(photos.size(), 1);
        const test::ScanScore score = readAll(photos, QString::fromLatin1(c.name));
        EXPECT_EQ(score.identified, score.pages);
        EXPECT_EQ(score.wrongUnflagged, 0);
        EXPECT_EQ(score.studentsWrong, 0);
        // At most 2 % of the positions flagged needlessly.
        EXPECT_LE(score.needlessFlags * 50, score.positions);
        for (const QString &failure : score.failures)
            EXPECT_FALSE(failure.contains(QStringLiteral(": turned"))) << qPrintable(failure);
    }
}

// Photos past what can be read: the page too small in the picture, too dark,
// too steep, the paper bent. Each is either not read (it goes to review with
// its reason) or read with its doubtful positions flagged: never a wrong
// answer without a flag.
TEST_F(PhotoReader, PhotosTooDistortedOrDarkAreNeverReadWrong)
{
    struct Bad
    {
        PhotoCase photo;
        double fill = 0.8;
        double light = 1.0;
        bool unread = false; // must not be read at all
    };
    const Bad cases[] = {
        {{"page a quarter of the picture", 21, 8, 15, 0.3, 0.5, 0}, 0.25, 1.0, true},
        {{"nearly dark", 22, 12, 20, 0.5, 1.0, 90}, 0.8, 0.12},
        {{"steep, 50 degrees", 23, 12, 50, 0.3, 1.0, 180}},
        {{"bent paper, 6 mm", 24, 12, 15, 0.3, 6.0, 0}},
        {{"dark shadow over half", 25, 10, 20, 0.9, 1.0, 270}},
    };
    for (const Bad &c : cases) {
        SCOPED_TRACE(c.photo.name);
        PhotoPlan plan = planOf(c.photo);
        plan.fill = c.fill;
        plan.light = c.light;
        const QList<GeneratedPhoto> photos = photograph(plan);
        ASSERT_EQ(photos.size(), 1);
        QList<PageReading> readings;
        const test::ScanScore score = readAll(photos, QString::fromLatin1(c.photo.name), &readings);
        ASSERT_EQ(readings.size(), 1);
        const PageReading &reading = readings[0];
        EXPECT_EQ(score.wrongUnflagged, 0);
        EXPECT_EQ(score.studentsWrong, 0);
        if (c.unread) {
            EXPECT_FALSE(reading.payload);
            EXPECT_FALSE(reading.unreadReason.isEmpty());
        }
    }
}

// Between its marks a photographed page may bend, smoothly; a row whose
// rings stand off the bend of all the others is doubtful, and its reading
// goes to review rather than being sampled where its bubbles are not.
TEST_F(PhotoReader, ARowOffTheBendOfTheOthersIsDoubtful)
{
    const QString path = dir->filePath(QStringLiteral("printed.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(renderSheetsToPdf(*state, {{77, 60}}, 8, false, file));
    }
    const QImage sheet = ScanFile::open(path).page(0).image;
    const PageReading clean = readSheetPage({path, 1, sheet, {}}, testIdentity(state->recHeader), sheetLayouts(*state));
    ASSERT_TRUE(clean.payload) << qPrintable(clean.unreadReason);
    const std::optional<SheetPage> layout = sheetLayouts(*state)(*clean.payload);
    ASSERT_TRUE(layout);
    const cv::Matx33d map(clean.frameToImage.data());
    const auto doubtfulRows = [&](const QImage &page) {
        const RingAlignment alignment = RingAlignment::measure(matView(page), map, *layout);
        QList<int> rows;
        for (size_t i = 0; i < alignment.doubtful().size(); ++i)
            if (alignment.doubtful()[i])
                rows.append(int(i));
        return rows;
    };
    EXPECT_EQ(doubtfulRows(sheet), QList<int>());

    // Row 12 printed 1.2 mm to the right of where the bend of the others puts it.
    const int row = 11;
    const auto at = [&](QPointF mm) {
        const cv::Vec3d p = map * cv::Vec3d(mm.x(), mm.y(), 1);
        return cv::Point(int(p[0] / p[2]), int(p[1] / p[2]));
    };
    const QRectF area = layout->rows[row].area;
    const cv::Rect box(at(area.topLeft()), at(area.bottomRight()));
    const int shift = at(QPointF(1.2, 0)).x - at(QPointF(0, 0)).x;
    QImage moved = sheet.copy();
    cv::Mat pixels = matView(moved);
    const cv::Mat original = pixels(box).clone();
    pixels(box).setTo(255);
    original.copyTo(pixels(box + cv::Point(shift, 0)));
    EXPECT_EQ(doubtfulRows(moved), QList<int>{row});
}

} // namespace
} // namespace velmora
