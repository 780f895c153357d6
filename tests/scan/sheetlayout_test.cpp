#include "database/questionkind.h"
#include "database/testfile.h"
#include "papers/recordingsurface.h"
#include "sheets/scan/sheetcode.h"
#include "sheets/sheetlayout.h"

#include <QDate>
#include <QLineF>
#include <QStringList>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using Kind = QuestionKind;

// A paper's key: positions 1..count with kinds from pattern, repeated
// ('m' multiple choice, 't' True/False, 'w' write-in); question numbers
// counted down from 1000 so they differ from the positions.
QList<KeyEntry> keyOf(int count, const char *pattern)
{
    const std::string kinds(pattern);
    QList<KeyEntry> key;
    for (int i = 0; i < count; ++i) {
        KeyEntry entry;
        entry.position = i + 1;
        entry.number = qint16(1000 - i);
        const char k = kinds[size_t(i) % kinds.size()];
        entry.kind = k == 't' ? Kind::TrueFalse : k == 'w' ? Kind::WriteIn : Kind::MultipleChoice;
        entry.letter = entry.kind == Kind::WriteIn ? QString() : QStringLiteral("A");
        key.append(entry);
    }
    return key;
}

TestHeader headerNamed(const QString &name)
{
    TestHeader h;
    h.strTestName = fixedWidth(name, kTestNameWidth);
    h.dtCreated = oleDateFromDate(QDate(2025, 9, 1));
    return h;
}

const QRectF kFrame(0, 0, kSheetFrameWidth, kSheetFrameHeight);

QList<QRectF> markRects()
{
    const double far = kSheetFrameWidth - kMarkSize;
    const double low = kSheetFrameHeight - kMarkSize;
    return {QRectF(0, 0, kMarkSize, kMarkSize), QRectF(far, 0, kMarkSize, kMarkSize),
            QRectF(0, low, kMarkSize, kMarkSize), QRectF(far, low, kMarkSize, kMarkSize)};
}

QRectF disc(const Bubble &b)
{
    return QRectF(b.center.x() - kBubbleRadius, b.center.y() - kBubbleRadius, 2 * kBubbleRadius, 2 * kBubbleRadius);
}

// The labels, roles and values a row of kind must carry, in order.
struct ExpectedBubble
{
    const char *label;
    BubbleRole role;
    int value;
};

QList<ExpectedBubble> expectedBubbles(Kind kind)
{
    switch (kind) {
    case Kind::TrueFalse:
        return {{"a True", BubbleRole::Choice, 1}, {"b False", BubbleRole::Choice, 2}};
    case Kind::WriteIn:
        return {{"right", BubbleRole::Right, 1}, {"wrong", BubbleRole::Wrong, 2}};
    case Kind::MultipleChoice:
        break;
    }
    return {{"a", BubbleRole::Choice, 1},
            {"b", BubbleRole::Choice, 2},
            {"c", BubbleRole::Choice, 3},
            {"d", BubbleRole::Choice, 4}};
}

struct LayoutCase
{
    int positions;
    const char *kinds;
    int digits;
    int pages;
};

const LayoutCase kLayoutCases[] = {
    {1, "m", 8, 1},   {25, "mtw", 0, 1}, {26, "w", 10, 1},      {100, "mmt", 8, 1},
    {101, "t", 1, 2}, {250, "mw", 8, 3}, {999, "mtwm", 10, 10},
};

TEST(SheetLayout, PagesRowsAndBubblesFollowTheKey)
{
    const TestHeader header = headerNamed(QStringLiteral("Chemistry midterm"));
    for (const LayoutCase &c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << c.positions << " positions, " << c.digits << " digits");
        const QList<KeyEntry> key = keyOf(c.positions, c.kinds);
        const QList<SheetPage> pages = layoutAnswerSheet(header, 238, qint16(c.positions), key, c.digits);
        ASSERT_EQ(pages.size(), c.pages);
        int next = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const SheetPage &page = pages[p];
            SheetPayload payload;
            payload.test = testIdentity(header);
            payload.seed = 238;
            payload.count = qint16(c.positions);
            payload.page = p + 1;
            payload.pages = c.pages;
            payload.studentDigits = c.digits;
            EXPECT_EQ(page.payload, payload);
            EXPECT_EQ(page.testName, QStringLiteral("Chemistry midterm"));
            EXPECT_EQ(page.serial, QStringLiteral("238-%1").arg(c.positions));

            const int onPage = std::min(kPositionsPerSheetPage, c.positions - p * kPositionsPerSheetPage);
            ASSERT_EQ(page.rows.size(), onPage);
            for (const SheetRow &row : page.rows) {
                const KeyEntry &entry = key.at(next++);
                EXPECT_EQ(row.position, entry.position);
                EXPECT_EQ(row.number, entry.number);
                EXPECT_EQ(row.kind, entry.kind);
                const QList<ExpectedBubble> expected = expectedBubbles(entry.kind);
                ASSERT_EQ(row.bubbles.size(), expected.size()) << "position " << row.position;
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(row.bubbles[i].label, QString::fromLatin1(expected[i].label));
                    EXPECT_EQ(row.bubbles[i].role, expected[i].role);
                    EXPECT_EQ(row.bubbles[i].value, expected[i].value);
                }
            }

            ASSERT_EQ(page.studentColumns.size(), c.digits);
            for (const QList<Bubble> &column : page.studentColumns) {
                ASSERT_EQ(column.size(), 10);
                for (int digit = 0; digit < 10; ++digit) {
                    EXPECT_EQ(column[digit].role, BubbleRole::Digit);
                    EXPECT_EQ(column[digit].value, digit);
                    EXPECT_EQ(column[digit].label, QString::number(digit));
                }
            }
        }
        EXPECT_EQ(next, c.positions);
    }
}

// Where the drawn parts of a page stand, to check them against each other.
struct Part
{
    QString name;
    QRectF rect;
};

QList<Part> partsOf(const SheetPage &page)
{
    QList<Part> parts;
    int corner = 0;
    for (const QRectF &mark : markRects())
        parts.append({QStringLiteral("mark %1").arg(++corner), mark});
    const double quiet = 4 * page.code.width() / 21;
    parts.append({QStringLiteral("code with its quiet zone"), page.code.adjusted(-quiet, -quiet, quiet, quiet)});
    parts.append({QStringLiteral("name line"), page.nameLine});
    if (!page.studentColumns.isEmpty())
        parts.append({QStringLiteral("student number"), page.studentArea});
    for (const SheetRow &row : page.rows)
        parts.append({QStringLiteral("row %1").arg(row.position), row.area});
    return parts;
}

TEST(SheetLayout, EverythingInsideTheFrameAndNothingOverlaps)
{
    const TestHeader header = headerNamed(QStringLiteral("A"));
    for (const LayoutCase &c : kLayoutCases) {
        SCOPED_TRACE(testing::Message() << c.positions << " positions, " << c.digits << " digits");
        for (const SheetPage &page :
             layoutAnswerSheet(header, 7, qint16(c.positions), keyOf(c.positions, c.kinds), c.digits)) {
            const QList<Part> parts = partsOf(page);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                EXPECT_TRUE(kFrame.contains(parts[i].rect)) << parts[i].name.toStdString();
                for (qsizetype j = i + 1; j < parts.size(); ++j) {
                    EXPECT_FALSE(parts[i].rect.intersects(parts[j].rect))
                        << parts[i].name.toStdString() << " overlaps " << parts[j].name.toStdString();
                }
            }

            // Every bubble inside its part, and well apart from every other:
            // a mark that strays over the outline must not reach the next one.
            QList<QPointF> centres;
            for (const SheetRow &row : page.rows) {
                for (const Bubble &b : row.bubbles) {
                    EXPECT_TRUE(row.area.contains(disc(b))) << "position " << row.position;
                    centres.append(b.center);
                }
            }
            for (const QList<Bubble> &column : page.studentColumns) {
                for (const Bubble &b : column) {
                    EXPECT_TRUE(page.studentArea.contains(disc(b)));
                    centres.append(b.center);
                }
            }
            for (qsizetype i = 0; i < centres.size(); ++i) {
                for (qsizetype j = i + 1; j < centres.size(); ++j)
                    ASSERT_GE(QLineF(centres[i], centres[j]).length(), 6.0 - 1e-9) << i << " and " << j;
            }
        }
    }
}

TEST(SheetLayout, RowsStandInFourColumnsOfTwentyFive)
{
    const QList<SheetPage> pages =
        layoutAnswerSheet(headerNamed(QStringLiteral("T")), 1, 130, keyOf(130, "m"), kDefaultStudentDigits);
    ASSERT_EQ(pages.size(), 2);
    const QList<SheetRow> &rows = pages[0].rows;
    // Down a column, then on to the next column at the same height as the first row.
    for (int i = 1; i < rows.size(); ++i) {
        const bool newColumn = i % 25 == 0;
        const QRectF &prev = rows[i - 1].area;
        const QRectF &cur = rows[i].area;
        if (newColumn) {
            EXPECT_GT(cur.left(), prev.right() - 1e-9) << i;
            EXPECT_DOUBLE_EQ(cur.top(), rows[0].area.top()) << i;
        } else {
            EXPECT_DOUBLE_EQ(cur.left(), prev.left()) << i;
            EXPECT_GE(cur.center().y() - prev.center().y(), 6.5) << i;
        }
    }
    // The next page starts again at the top left, where the first page did.
    EXPECT_EQ(pages[1].rows.first().position, 101);
    EXPECT_EQ(pages[1].rows.first().area, rows.first().area);
    EXPECT_EQ(pages[1].rows.size(), 30);
}

// Draws page on a recording surface of a page of areaMm.
RecordingSurface drawn(const SheetPage &page, QSizeF areaMm)
{
    RecordingSurface surface;
    drawSheetPage(surface, page, encodeSheetCode(encodePayload(page.payload)), areaMm);
    return surface;
}

TEST(ClassSetSheets, PageCarriesItsTextsAndBubbles)
{
    const QList<SheetPage> pages =
        layoutAnswerSheet(headerNamed(QStringLiteral("History final")), 4021, 230, keyOf(230, "mtw"), 8);
    ASSERT_EQ(pages.size(), 3);
    const SheetPage &page = pages[1];
    const QSizeF area(190.5, 254.0);
    const RecordingSurface surface = drawn(page, area);
    const QStringList texts = surface.texts();
    for (const QString &expected :
         {QStringLiteral("History final"), QStringLiteral("Serial #: 4021-230"), QStringLiteral("Page 2 of 3"),
          QStringLiteral("Name:"), QStringLiteral("Student number"), QStringLiteral("101"), QStringLiteral("200"),
          QStringLiteral("a True"), QStringLiteral("b False"), QStringLiteral("right"), QStringLiteral("wrong"),
          QStringLiteral("d"), QStringLiteral("9")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("100")));
    EXPECT_FALSE(texts.contains(QStringLiteral("201")));
    const QString all = texts.join(QLatin1Char(' '));
    EXPECT_TRUE(all.contains(QStringLiteral("dark pen or pencil"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("erase it completely"))) << all.toStdString();

    // A circle drawn at every bubble of the layout, the frame centred on the area.
    const QPointF origin((area.width() - kSheetFrameWidth) / 2, (area.height() - kSheetFrameHeight) / 2);
    QList<QPointF> circles;
    for (const RecordingSurface::Op &op : surface.ops()) {
        if (op.kind == RecordingSurface::OpKind::Circle) {
            EXPECT_DOUBLE_EQ(op.x2, kBubbleRadius);
            EXPECT_GT(op.lineWidth, 0.0);
            circles.append(QPointF(op.x, op.y) - origin);
        }
    }
    QList<QPointF> bubbles;
    for (const SheetRow &row : page.rows) {
        for (const Bubble &b : row.bubbles)
            bubbles.append(b.center);
    }
    for (const QList<Bubble> &column : page.studentColumns) {
        for (const Bubble &b : column)
            bubbles.append(b.center);
    }
    auto byPosition = [](const QPointF &a, const QPointF &b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    };
    std::sort(circles.begin(), circles.end(), byPosition);
    std::sort(bubbles.begin(), bubbles.end(), byPosition);
    ASSERT_EQ(circles.size(), bubbles.size());
    for (qsizetype i = 0; i < circles.size(); ++i)
        EXPECT_LT(QLineF(circles[i], bubbles[i]).length(), 1e-9) << i;

    // Black is only ever inside the marks and the code.
    QList<QRectF> inked = markRects();
    inked.append(page.code);
    for (const RecordingSurface::Op &op : surface.ops()) {
        if (op.kind != RecordingSurface::OpKind::Rect)
            continue;
        const QRectF rect = QRectF(QPointF(op.x, op.y), QPointF(op.x2, op.y2)).translated(-origin);
        EXPECT_TRUE(
            std::any_of(inked.cbegin(), inked.cend(),
                        [&](const QRectF &part) { return part.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(rect); }))
            << rect.x() << "," << rect.y();
    }
}

TEST(ClassSetSheets, NoGridWithoutStudentDigits)
{
    const QList<SheetPage> pages = layoutAnswerSheet(headerNamed(QStringLiteral("Quiz")), 5, 3, keyOf(3, "m"), 0);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].studentColumns.isEmpty());
    const RecordingSurface surface = drawn(pages[0], QSizeF(184.6, 271.6));
    EXPECT_FALSE(surface.texts().contains(QStringLiteral("Student number")));
    int circles = 0;
    for (const RecordingSurface::Op &op : surface.ops())
        circles += op.kind == RecordingSurface::OpKind::Circle ? 1 : 0;
    EXPECT_EQ(circles, 3 * 4);
}

} // namespace
} // namespace velmora
