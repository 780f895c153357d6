#include "database/questionkind.h"
#include "database/testfile.h"
#include "papers/render/paintersurface.h"
#include "sheets/scan/sheetcode.h"
#include "sheets/sheetlayout.h"
#include "tests/scan/qrdecode.h"

#include <QDate>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <gtest/gtest.h>

namespace velmora {
namespace {

constexpr double kDpi = 150;
constexpr double kMmPerInch = 25.4;

// A sheet page drawn on a white image of a whole page at 150 dpi, the frame
// centred on it.
QImage drawnPage(const SheetPage &page, QSizeF pageMm)
{
    QImage image(qRound(pageMm.width() / kMmPerInch * kDpi), qRound(pageMm.height() / kMmPerInch * kDpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(kDpi / kMmPerInch * 1000));
    image.setDotsPerMeterY(qRound(kDpi / kMmPerInch * 1000));
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PainterSurface surface(&painter, &image, QRectF(0, 0, image.width(), image.height()), paperFont());
        drawSheetPage(surface, page, encodeSheetCode(encodePayload(page.payload)), pageMm);
    }
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The grey level at frame millimetres (x, y) of a page drawn by drawnPage.
int greyAt(const QImage &image, QSizeF pageMm, double x, double y)
{
    const double left = (pageMm.width() - kSheetFrameWidth) / 2;
    const double top = (pageMm.height() - kSheetFrameHeight) / 2;
    return qGray(image.pixel(int((left + x) / kMmPerInch * kDpi), int((top + y) / kMmPerInch * kDpi)));
}

TEST(SheetCode, EncodesPayloadsOfEveryLength)
{
    // The shortest and longest payloads, and a text beyond any code.
    for (const QString &text :
         {QStringLiteral("VLM1 00000000 1-1 1/1 0"), QStringLiteral("VLM1 FFFFFFFF 32767-999 10/10 10")}) {
        const CodeMatrix code = encodeSheetCode(text);
        ASSERT_GE(code.size, 21) << text.toStdString();
        EXPECT_EQ(code.modules.size(), size_t(code.size) * size_t(code.size));
        // The finder patterns' corners are dark, the module inside their ring light.
        EXPECT_TRUE(code.dark(0, 0));
        EXPECT_TRUE(code.dark(code.size - 1, 0));
        EXPECT_TRUE(code.dark(0, code.size - 1));
        EXPECT_FALSE(code.dark(1, 1));
    }
    EXPECT_EQ(encodeSheetCode(QString(8000, QLatin1Char('A'))).size, 0);
}

TEST(SheetCode, DrawnPageReadsBackWithItsMarks)
{
    TestHeader header;
    header.strTestName = fixedWidth(QStringLiteral("Geography: rivers and lakes of the world"), kTestNameWidth);
    header.dtCreated = oleDateFromDate(QDate(2023, 11, 20));
    QList<KeyEntry> key;
    for (int i = 1; i <= 150; ++i) {
        KeyEntry entry;
        entry.position = i;
        entry.number = qint16(i);
        entry.kind = i % 3 == 0 ? QuestionKind::WriteIn : i % 3 == 1 ? QuestionKind::TrueFalse : QuestionKind::MultipleChoice;
        key.append(entry);
    }
    struct Case
    {
        QPageSize::PageSizeId size;
        int digits;
        int page;
    };
    for (const Case c : {Case{QPageSize::A4, 8, 0}, Case{QPageSize::Letter, 10, 1}, Case{QPageSize::Letter, 0, 0}}) {
        const QSizeF pageMm = QPageSize(c.size).size(QPageSize::Millimeter);
        SCOPED_TRACE(testing::Message() << QPageSize(c.size).name().toStdString() << ", " << c.digits << " digits");
        const QList<SheetPage> pages = layoutAnswerSheet(header, 31000, 150, key, c.digits);
        ASSERT_EQ(pages.size(), 2);
        const SheetPage &page = pages[c.page];
        const QImage image = drawnPage(page, pageMm);

        const std::optional<QString> text = scantest::readQrCode(image);
        ASSERT_TRUE(text);
        const std::optional<SheetPayload> payload = decodePayload(*text);
        ASSERT_TRUE(payload) << text->toStdString();
        EXPECT_EQ(*payload, page.payload);

        // The marks where the layout says: the top-left one solid, the
        // others with a white hole; white just outside them.
        const double near = kMarkSize / 2;
        const double far = kSheetFrameWidth - kMarkSize / 2;
        const double low = kSheetFrameHeight - kMarkSize / 2;
        const double ring = (kMarkSize - kMarkHoleSize) / 4;
        EXPECT_LT(greyAt(image, pageMm, near, near), 64);
        for (const QPointF centre : {QPointF(far, near), QPointF(near, low), QPointF(far, low)}) {
            EXPECT_GT(greyAt(image, pageMm, centre.x(), centre.y()), 192) << centre.x() << "," << centre.y();
            EXPECT_LT(greyAt(image, pageMm, centre.x() - kMarkSize / 2 + ring, centre.y()), 64);
            EXPECT_LT(greyAt(image, pageMm, centre.x(), centre.y() + kMarkSize / 2 - ring), 64);
        }
        EXPECT_GT(greyAt(image, pageMm, kMarkSize + 1, near), 192);
        EXPECT_GT(greyAt(image, pageMm, near, kMarkSize + 1), 192);

        // Inside every bubble the paper stays white: nothing printed where
        // the reader looks for a mark.
        for (const SheetRow &row : page.rows) {
            for (const Bubble &b : row.bubbles)
                EXPECT_GT(greyAt(image, pageMm, b.center.x(), b.center.y()), 224) << "position " << row.position;
        }
        for (const QList<Bubble> &column : page.studentColumns) {
            for (const Bubble &b : column)
                EXPECT_GT(greyAt(image, pageMm, b.center.x(), b.center.y()), 224) << "digit " << b.value;
        }
    }
}

} // namespace
} // namespace velmora
