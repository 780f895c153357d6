#include "papers/keyentries.h"
#include "papers/layout.h"
#include "papers/recordingsurface.h"
#include "sheets/scan/sheetpdf.h"
#include "sheets/sheetlayout.h"
#include "tests/scan/qrdecode.h"
#include "tests/support/testutil.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMarginsF>
#include <QPageSize>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora {
namespace {

const QSizeF kLetterArea(190.5, 254.0);

// A loaded test of count questions: multiple choice with every fifth a
// True/False question, each text naming its number.
class SheetPrinting : public ::testing::Test
{
protected:
    void load(int count, qint16 type = TYPE_MULTI)
    {
        QList<QuestionRecord> questions;
        for (int n = 1; n <= count; ++n) {
            const QString text = QStringLiteral("Question %1?").arg(n);
            if (type == TYPE_WRITEIN)
                questions << testutil::WriteIn(text, QStringLiteral("Answer %1").arg(n));
            else if (n % 5 == 0)
                questions << testutil::TrueFalse(text, n % 2 == 0);
            else
                questions << testutil::MultipleChoice(text, QStringLiteral("Right"), QStringLiteral("Wrong 1"),
                                                      QStringLiteral("Wrong 2"), QStringLiteral("Wrong 3"));
        }
        testutil::TestOptions options;
        options.testName = QStringLiteral("Sheet test");
        options.testType = type;
        ASSERT_TRUE(testutil::CreateTest(m_state, m_dir.filePath(QStringLiteral("t.qdb")), questions, options));
    }

    // What each page of a recorded document is: "sheet S k/n" for page k of n
    // of the sheet of serial S, "paper S" for a page of the paper S (its
    // header names S, its later pages belong to the last paper named).
    static QStringList pageKinds(const RecordingSurface &surface)
    {
        static const QRegularExpression serial(QStringLiteral("Serial #: (\\d+-\\d+)"));
        static const QRegularExpression sheet(QStringLiteral("Page (\\d+) of (\\d+)"));
        QStringList kinds;
        QString paper;
        for (const QString &page : surface.plainText().split(QLatin1Char('\f'))) {
            const QString named = serial.match(page).captured(1);
            if (const QRegularExpressionMatch m = sheet.match(page); m.hasMatch()) {
                kinds << QStringLiteral("sheet %1 %2/%3").arg(named, m.captured(1), m.captured(2));
            } else {
                if (!named.isEmpty())
                    paper = named;
                kinds << QStringLiteral("paper ") + paper;
            }
        }
        return kinds;
    }

    QTemporaryDir m_dir;
    AppState m_state;
};

TEST_F(SheetPrinting, SheetsAloneOrEachAfterItsPaper)
{
    load(130);
    const QList<Serial> papers{{5, 130}, {9, 3}};

    RecordingSurface sheets;
    ASSERT_TRUE(printAnswerSheets(m_state, sheets, kLetterArea, papers, 8, false));
    EXPECT_EQ(pageKinds(sheets), (QStringList{QStringLiteral("sheet 5-130 1/2"), QStringLiteral("sheet 5-130 2/2"),
                                              QStringLiteral("sheet 9-3 1/1")}));
    EXPECT_EQ(sheets.ops().last().kind, RecordingSurface::OpKind::EndDoc);

    // With the papers: each paper as printPapers prints it, its sheet after it.
    const auto paperPages = [this](Serial paper) {
        RecordingSurface surface;
        EXPECT_TRUE(printPapers(m_state, surface, {paper}));
        return pageKinds(surface);
    };
    const QStringList longPaper = paperPages(papers[0]);
    ASSERT_GT(longPaper.size(), 1);
    const QStringList expected = longPaper +
                                 QStringList{QStringLiteral("sheet 5-130 1/2"), QStringLiteral("sheet 5-130 2/2")} +
                                 paperPages(papers[1]) + QStringList{QStringLiteral("sheet 9-3 1/1")};
    RecordingSurface both;
    ASSERT_TRUE(printAnswerSheets(m_state, both, kLetterArea, papers, 8, true));
    EXPECT_EQ(pageKinds(both), expected);
    EXPECT_EQ(both.ops().last().kind, RecordingSurface::OpKind::EndDoc);
}

TEST_F(SheetPrinting, RefusesWhatCannotBeDrawnAndDropsTheDocument)
{
    load(12);
    struct Case
    {
        QList<Serial> papers;
        int digits;
        QSizeF area;
        QString message;
    };
    const Case cases[] = {
        {{{5, 12}, {6, 13}}, 8, kLetterArea, kInvalidPrintNumMessage},
        {{{5, 0}}, 8, kLetterArea, kInvalidPrintNumMessage},
        {{{5, 12}}, 11, kLetterArea, kStudentDigitsMessage},
        {{{5, 12}}, -1, kLetterArea, kStudentDigitsMessage},
        {{{5, 12}}, 8, QSizeF(179.9, 260), kSheetPageTooSmallMessage},
        {{{5, 12}}, 8, QSizeF(200, 244.9), kSheetPageTooSmallMessage},
    };
    for (const Case &c : cases) {
        for (const bool withPapers : {false, true}) {
            RecordingSurface surface;
            const Status status = printAnswerSheets(m_state, surface, c.area, c.papers, c.digits, withPapers);
            EXPECT_EQ(status.message(), c.message) << c.digits;
            // Nothing drawn: the document is dropped before its first page.
            ASSERT_EQ(surface.ops().size(), 1);
            EXPECT_EQ(surface.ops().first().kind, RecordingSurface::OpKind::AbortDoc);
        }
    }
}

// The pages of a PDF as grey images at 150 dpi.
QList<QImage> rasterized(const QByteArray &pdf, const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("sheets.pdf"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"),
                                               QStringLiteral("-png"), file, dir.filePath(QStringLiteral("page"))});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QList<QImage> pages;
    for (const QString &name : QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name))
        pages << QImage(dir.filePath(name)).convertToFormat(QImage::Format_Grayscale8);
    return pages;
}

TEST_F(SheetPrinting, PdfPagesCarryTheirCodeOnA4AndLetter)
{
    load(105, TYPE_WRITEIN);
    QList<KeyEntry> key;
    ASSERT_TRUE(buildKeyEntries(m_state, 77, 105, key));
    const QList<SheetPage> expected = layoutAnswerSheet(m_state.recHeader, 77, 105, key, 10);
    ASSERT_EQ(expected.size(), 2);
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(QPageSize(size).name().toStdString());
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        const QPageLayout layout(QPageSize(size), QPageLayout::Portrait, QMarginsF(12.7, 12.7, 12.7, 12.7),
                                 QPageLayout::Millimeter);
        ASSERT_TRUE(renderSheetsToPdf(m_state, {Serial{77, 105}}, 10, false, buffer, layout));
        QTemporaryDir dir;
        const QList<QImage> pages = rasterized(buffer.data(), dir);
        ASSERT_EQ(pages.size(), 2);
        for (int p = 0; p < 2; ++p) {
            const std::optional<QString> text = scantest::readQrCode(pages[p]);
            ASSERT_TRUE(text) << "page " << p + 1;
            const std::optional<SheetPayload> payload = decodePayload(*text);
            ASSERT_TRUE(payload) << text->toStdString();
            EXPECT_EQ(*payload, expected[p].payload);
        }
    }
}

} // namespace
} // namespace velmora
