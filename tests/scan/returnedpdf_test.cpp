// Graded sheets back to the students: the PDF of a returned sheet and the
// marks drawn over its scanned page.

#include "database/questionkind.h"
#include "sheets/classgrading.h"
#include "sheets/returnedsheets.h"
#include "sheets/scan/returnedpdf.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetimages.h"
#include "sheets/scan/sheetreader.h"
#include "sheets/sheetgrading.h"
#include "tests/support/scangenerator.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora {
namespace {

class ReturnedPdf : public ::testing::Test
{
protected:
    // Two clean sheets of a class list's students, one a two-page paper,
    // scanned to one PDF, read and graded with the list.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testutil::CreateTest(state, dir.filePath(QStringLiteral("t.qdb")),
                                         testutil::EveryKindQuestions(120, QStringLiteral("Small"), 7, 5)));
        ClassStudent zoe;
        zoe.number = QStringLiteral("0042017");
        zoe.name = QString::fromUtf8("Byron, Zo\u00eb");
        ClassStudent ben;
        ben.number = QStringLiteral("51");
        ben.name = QStringLiteral("Ben Roux");
        list.students = {zoe, ben};
        test::ScanPlan plan;
        plan.papers = {{501, 12}, {502, 110}};
        plan.students = list.students;
        plan.seed = 3;
        plan.distort = false;
        plan.turnedShare = 0;
        plan.checkShare = plan.erasureShare = plan.faintAloneShare = plan.doubleShare = 0;
        ASSERT_TRUE(test::generateScans(state, plan, pages));
        scanPath = dir.filePath(QStringLiteral("scan.pdf"));
        ASSERT_TRUE(test::writeScanPdf(pages, scanPath));
        layouts = scanLayouts(state);
        readings = readScans({scanPath}, layouts);
        ASSERT_TRUE(gradeReadings(state, readings, results));
        gradeWithClassList(results, list);
        ASSERT_EQ(results.sheets.size(), 2);
        sheets = returnedSheets(results, &list);
    }

    static QString pdfText(const QString &path)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(60000))
            return {};
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }

    QTemporaryDir dir;
    AppState state;
    ClassList list;
    QList<test::GeneratedPage> pages;
    QString scanPath;
    ScanLayouts layouts;
    QList<PageReading> readings;
    ScanResults results;
    QList<ReturnedSheet> sheets;
};

// A PDF per student, named by the list, with the heading and every position;
// all of them in one in list order.
TEST_F(ReturnedPdf, EachStudentGetsTheirPagesScoreAndPositions)
{
    const QString folder = dir.filePath(QStringLiteral("back"));
    ASSERT_TRUE(writeReturnedSheets(folder, sheets, readings, layouts.layouts, QStringLiteral("Small")));
    const QString zoeFile = QString::fromUtf8("Byron, Zo\u00eb 0042017.pdf");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("All graded sheets.pdf"), QStringLiteral("Ben Roux 51.pdf"), zoeFile}));

    // A page per scanned page, then the list.
    const auto pageCount = [&](const QString &name) { return ScanFile::open(QDir(folder).filePath(name)).pageCount(); };
    const int zoePages = pageCount(zoeFile);
    const int benPages = pageCount(QStringLiteral("Ben Roux 51.pdf"));
    EXPECT_EQ(zoePages, 2);
    EXPECT_GE(benPages, 3);
    EXPECT_EQ(pageCount(QStringLiteral("All graded sheets.pdf")), zoePages + benPages);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const ReturnedSheet &zoe = sheets[0];
    ASSERT_EQ(zoe.student, QStringLiteral("0042017"));
    const QString text = pdfText(QDir(folder).filePath(zoeFile));
    EXPECT_TRUE(text.contains(QString::fromUtf8("Byron, Zo\u00eb (0042017)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Score %1 of 12").arg(zoe.score))) << qPrintable(text);
    for (const QString &line : returnedPositionLines(zoe))
        EXPECT_TRUE(text.contains(line)) << qPrintable(line);
    EXPECT_FALSE(text.contains(QStringLiteral("Ben Roux")));

    const QString all = pdfText(QDir(folder).filePath(QStringLiteral("All graded sheets.pdf")));
    const qsizetype first = all.indexOf(QString::fromUtf8("Byron, Zo\u00eb (0042017)"));
    const qsizetype second = all.indexOf(QStringLiteral("Ben Roux (51)"));
    EXPECT_TRUE(first >= 0 && first < second) << qPrintable(all);
    EXPECT_TRUE(all.contains(QStringLiteral("110. Question")));
}

// The marked page is the scan itself but where the positions are: every
// position ringed, on a wrong one the right answer's bubble in green.
TEST_F(ReturnedPdf, MarkedPageDiffersFromTheScanWhereThePositionsAre)
{
    const ReturnedSheet &sheet = sheets[0];
    const PageReading &reading = readings.at(sheet.readings.at(0));
    const std::optional<SheetPage> layout = layouts.layouts(*reading.payload);
    ASSERT_TRUE(layout);
    const QImage scan = ScanFile::open(scanPath).page(reading.sourcePage - 1).image;
    const QImage marked = annotateSheetPage(scan, reading.frameToImage, *layout, sheet.marks, true);
    ASSERT_FALSE(marked.isNull());
    // The same page with nothing marked.
    const QImage plain = annotateSheetPage(scan, reading.frameToImage, *layout, QList<ReturnedMark>(), true);
    ASSERT_EQ(plain.size(), marked.size());
    const double margin = 6.0;
    const double pxPerMm = marked.width() / (kSheetFrameWidth + 2 * margin);
    const auto toPixels = [&](const QRectF &mm) {
        return QRectF(mm.translated(margin, margin).topLeft() * pxPerMm, mm.size() * pxPerMm).toAlignedRect();
    };
    const auto greenPixels = [&](const QRect &rect) {
        int green = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor c = marked.pixelColor(x, y);
                green += c.green() > 120 && c.red() < 100 && c.blue() < 120;
            }
        return green;
    };

    QImage rows(marked.size(), QImage::Format_Grayscale8);
    rows.fill(0);
    QPainter rowPainter(&rows);
    int wrong = 0;
    for (const SheetRow &row : layout->rows) {
        rowPainter.fillRect(toPixels(row.area.adjusted(-1.5, -1.0, 1.5, 1.0)), Qt::white);
        const auto mark = std::find_if(sheet.marks.cbegin(), sheet.marks.cend(),
                                       [&](const ReturnedMark &m) { return m.position == row.position; });
        ASSERT_NE(mark, sheet.marks.cend());
        // Inside the row, clear of its own ring.
        const QRect inside = toPixels(row.area.adjusted(1.5, 1.0, -1.5, -1.0));
        if (mark->outcome == ReturnedMark::Outcome::Wrong && row.kind != QuestionKind::WriteIn) {
            ++wrong;
            EXPECT_GT(greenPixels(inside), 4) << row.position;
        } else {
            EXPECT_EQ(greenPixels(inside), 0) << row.position;
        }
    }
    rowPainter.end();
    EXPECT_GT(wrong, 0);
    int changedOutside = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            changedOutside += qGray(rows.pixel(x, y)) == 0 && marked.pixel(x, y) != plain.pixel(x, y);
    EXPECT_EQ(changedOutside, 0);
}

} // namespace
} // namespace velmora
