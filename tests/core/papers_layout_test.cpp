#include "papers/layout.h"
#include "papers/recordingsurface.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

using Op = RecordingSurface::Op;
using OpKind = RecordingSurface::OpKind;

// The recording surface measures a character as half the font size and a
// line as twice the font size: size 10 gives 5 units a character, 20 a line.
struct Placed
{
    QString text;
    double x;
    double y;
    int page = 1;
};

std::vector<Placed> Texts(const RecordingSurface &surface)
{
    std::vector<Placed> out;
    for (const Op &op : surface.ops()) {
        if (op.kind == OpKind::Text)
            out.push_back({op.text, op.x, op.y, op.page});
    }
    return out;
}

void ExpectPlaced(const std::vector<Placed> &actual, const std::vector<Placed> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y);
        EXPECT_EQ(actual[i].page, expected[i].page);
    }
}

// A surface after SetupPage and the header: font 10 and Y = 194.
class PageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetupPage(surface);
        QString title = QStringLiteral("Algebra   ");
        QString serial = QStringLiteral("238-40");
        PrintHeader(surface, title, serial);
        headerOps = surface.ops().size();
    }

    std::vector<Placed> questionTexts() const
    {
        std::vector<Placed> all = Texts(surface);
        const auto headerTexts = std::count_if(surface.ops().begin(), surface.ops().begin() + headerOps,
                                               [](const Op &op) { return op.kind == OpKind::Text; });
        return {all.begin() + headerTexts, all.end()};
    }

    RecordingSurface surface;
    qsizetype headerOps = 0;
};

TEST(PrintHeader, PlacesTitleSerialAndLines)
{
    RecordingSurface surface;
    SetupPage(surface);
    EXPECT_EQ(surface.scaleWidth(), 800);
    EXPECT_EQ(surface.scaleHeight(), 1050);
    EXPECT_EQ(surface.currentY(), 50);
    EXPECT_EQ(surface.fontSize(), 10);

    QString title = QStringLiteral("Algebra   ");
    QString serial = QStringLiteral("238-40");
    PrintHeader(surface, title, serial);
    EXPECT_EQ(title, QStringLiteral("Algebra"));
    EXPECT_EQ(serial, QStringLiteral("Serial #: 238-40"));

    // Title 7 characters at size 14 (7 units each), serial 16 at size 12 (6 each).
    ExpectPlaced(Texts(surface), {{"Algebra", 400 - 49 / 2.0, 50},
                                  {"Serial #: 238-40", 400 - 48, 78},
                                  {"Name:", 50, 102},
                                  {"Date:", 600, 102},
                                  {"Score:", 50, 126},
                                  {"Graded by:", 400, 126}});
    const Op &titleOp = surface.ops().at(0);
    EXPECT_EQ(titleOp.fontSize, 14);
    EXPECT_TRUE(titleOp.bold);
    EXPECT_EQ(surface.ops().at(1).fontSize, 12);
    EXPECT_FALSE(surface.ops().at(1).bold);

    const auto line =
        std::find_if(surface.ops().begin(), surface.ops().end(), [](const Op &op) { return op.kind == OpKind::Line; });
    ASSERT_NE(line, surface.ops().end());
    EXPECT_EQ(line->x, 50);
    EXPECT_EQ(line->y, 174);
    EXPECT_EQ(line->x2, 750);
    EXPECT_EQ(line->y2, 174);
    EXPECT_EQ(surface.fontSize(), 10);
    EXPECT_EQ(surface.currentY(), 194);
}

TEST_F(PageTest, TrueFalseQuestion)
{
    QString text = QStringLiteral("The sky is blue.");
    PrintQuestion(surface, 1, 64, text, {}, {}, {}, {});
    EXPECT_TRUE(text.isEmpty());
    ExpectPlaced(
        questionTexts(),
        {{"1. The sky is blue.", 50, 194}, {"a.", 75, 234}, {"True", 100, 234}, {"b.", 75, 254}, {"False", 100, 254}});
    EXPECT_EQ(surface.currentY(), 294); // "False" and a line break: one empty line follows
}

TEST_F(PageTest, WriteInQuestionLeavesThreeEmptyLines)
{
    QString text = QStringLiteral("Capital of France?");
    PrintQuestion(surface, 2, 4, text, {}, {}, {}, {});
    ExpectPlaced(questionTexts(), {{"2. Capital of France?", 50, 194}});
    EXPECT_EQ(surface.currentY(), 194 + 4 * 20);
}

TEST_F(PageTest, MultipleChoiceQuestionLettersItsChoices)
{
    QString text = QStringLiteral("2+2?");
    PrintQuestion(surface, 3, 2, text, "4", "3", "5", "22");
    ExpectPlaced(questionTexts(), {{"3. 2+2?", 50, 194},
                                   {"a.", 75, 234},
                                   {"4", 100, 234},
                                   {"b.", 75, 254},
                                   {"3", 100, 254},
                                   {"c.", 75, 274},
                                   {"5", 100, 274},
                                   {"d.", 75, 294},
                                   {"22", 100, 294}});
    EXPECT_EQ(surface.currentY(), 334);
}

TEST_F(PageTest, OtherKindsPrintNothing)
{
    QString text = QStringLiteral("Q");
    PrintQuestion(surface, 1, 8, text, "a", "b", "c", "d");
    EXPECT_TRUE(questionTexts().empty());
    EXPECT_EQ(surface.currentY(), 194);
}

TEST_F(PageTest, WrappedQuestionAndChoiceLines)
{
    // Question width 700 holds 140 characters, choice width 650 holds 130.
    const QString word = QStringLiteral("wxyz ");
    QString text = word.repeated(40).trimmed();             // 199 characters with "1. "
    const QString longChoice = word.repeated(30).trimmed(); // 149 characters
    PrintQuestion(surface, 1, 2, text, longChoice, "b", "c", "d");
    const auto texts = questionTexts();
    ASSERT_EQ(texts.size(), 2 + 2 * 4 + 1u);
    EXPECT_EQ(texts[0].y, 194);
    EXPECT_EQ(texts[1].x, 50);
    EXPECT_EQ(texts[1].y, 214);
    EXPECT_EQ(texts[2].text, "a.");
    EXPECT_EQ(texts[3].x, 100); // first line of choice a beside its letter
    EXPECT_EQ(texts[4].text.size(), 149 - texts[3].text.size() - 1);
    EXPECT_EQ(texts[4].x, 100); // its second line indented like it
    EXPECT_EQ(texts[4].y, texts[3].y + 20);
    EXPECT_EQ(texts[5].text, "b.");
    EXPECT_EQ(texts[5].y, texts[4].y + 20);
}

TEST_F(PageTest, EveryChoiceLineIsPrinted)
{
    // Four choices of eight lines each: 32 choice lines, all on the paper.
    QStringList choices;
    for (int letter = 0; letter < 4; ++letter) {
        QString choice;
        for (int line = 0; line < 8; ++line)
            choice += QStringLiteral("c%1l%2 ").arg(letter).arg(line) + QString(125, QChar('x')) + ' ';
        choices << choice.trimmed();
    }
    QString text = QStringLiteral("Long choices");
    PrintQuestion(surface, 1, 2, text, choices[0], choices[1], choices[2], choices[3]);
    // Each line of 130 characters fills the choice width exactly.
    QStringList printed;
    for (const Placed &p : questionTexts()) {
        if (p.x == 100)
            printed << p.text;
    }
    QStringList expected;
    for (int letter = 0; letter < 4; ++letter) {
        for (int line = 0; line < 8; ++line)
            expected << QStringLiteral("c%1l%2 ").arg(letter).arg(line) + QString(125, QChar('x'));
    }
    EXPECT_EQ(printed, expected);
}

struct BreakCase
{
    const char *name;
    double startY;
    qint16 kind;
    bool newPage;
};

class PageBreakTest : public ::testing::TestWithParam<BreakCase>
{
};

// Space needed: True/False (lines + 3) * h, write-in (lines + 1) * h,
// multiple choice (choice lines + lines + 1) * h, against 980 - Y.
TEST_P(PageBreakTest, MovesAQuestionThatDoesNotFitToANewPage)
{
    const BreakCase &c = GetParam();
    RecordingSurface surface;
    SetupPage(surface);
    surface.setCurrentY(c.startY);
    QString text = QStringLiteral("Question");
    PrintQuestion(surface, 5, c.kind, text, "a", "b", "c", "d");
    const Placed first = Texts(surface).front();
    EXPECT_EQ(first.page, c.newPage ? 2 : 1);
    EXPECT_EQ(first.y, c.newPage ? 50 : c.startY);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageBreakTest,
                         ::testing::Values(BreakCase{"TrueFalseFits", 980 - 80, 64, false},
                                           BreakCase{"TrueFalseOneUnitShort", 980 - 79, 64, true},
                                           BreakCase{"WriteInFits", 980 - 40, 4, false},
                                           BreakCase{"WriteInOneUnitShort", 980 - 39, 4, true},
                                           BreakCase{"MultipleChoiceFits", 980 - 120, 2, false},
                                           BreakCase{"MultipleChoiceOneUnitShort", 980 - 119, 2, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PageBreak, FollowingQuestionsContinueOnTheNewPage)
{
    RecordingSurface surface;
    SetupPage(surface);
    surface.setCurrentY(950);
    QString first = QStringLiteral("First");
    PrintQuestion(surface, 1, 4, first, {}, {}, {}, {});
    QString second = QStringLiteral("Second");
    PrintQuestion(surface, 2, 4, second, {}, {}, {}, {});
    const auto texts = Texts(surface);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].page, 2);
    EXPECT_EQ(texts[0].y, 50);
    EXPECT_EQ(texts[1].page, 2);
    EXPECT_EQ(texts[1].y, 50 + 4 * 20);
}

TEST(PageBreak, QuestionTallerThanAPageContinuesOnTheNextPages)
{
    RecordingSurface surface;
    SetupPage(surface);
    surface.setCurrentY(300);
    // 60 question lines of 140 characters: 1200 units, more than 930.
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words << QStringLiteral("L%1").arg(i, 2, 10, QChar('0')) + QString(136, QChar('x'));
    QString text = words.join(' ');
    PrintQuestion(surface, 1, 2, text, "right", "wrong", "other", "last");
    const auto texts = Texts(surface);
    int questionLines = 0;
    for (const Placed &p : texts) {
        EXPECT_LE(p.y + 20, 980) << p.text.toStdString();
        EXPECT_GE(p.y, 50);
        if (p.x == 50)
            ++questionLines;
    }
    // "1." stands alone (the first word does not fit beside it) and the last
    // word joins the line before it without a width test: 1 + 58 + 1 lines.
    EXPECT_EQ(questionLines, 60);
    EXPECT_EQ(texts.front().page, 2);
    EXPECT_EQ(texts.front().y, 50);
    EXPECT_EQ(texts.back().page, 3);
    EXPECT_EQ(texts.back().text, "last");
    // A choice's letter and its first line stay on one row across the break.
    for (size_t i = 0; i + 1 < texts.size(); ++i) {
        if (texts[i].x == 75) {
            EXPECT_EQ(texts[i + 1].y, texts[i].y);
            EXPECT_EQ(texts[i + 1].page, texts[i].page);
        }
    }
}

// The printer's rows at font size 10: about 15 units on letter, 14 on A4. A
// question whose rows end exactly at 980 stays on the page; one unit lower it
// moves to the next page.
TEST(PageBreak, RowEndingAtTheLimitStaysOnThePageAtPrinterRowHeights)
{
    const struct
    {
        qint16 kind;
        int rows; // rows the rule counts for a one-line question
    } kinds[] = {{64, 1 + 3}, {4, 1 + 1}, {2, 4 + 1 + 1}};
    for (const double h : {15.0, 14.0}) {
        for (const auto &k : kinds) {
            for (const double below : {0.0, 1.0}) {
                SCOPED_TRACE(testing::Message()
                             << "row height " << h << ", kind " << k.kind << ", " << below << " unit(s) below");
                RecordingSurface surface;
                surface.setLineHeightAtSize10(h);
                SetupPage(surface);
                const double startY = 980 - k.rows * h + below;
                surface.setCurrentY(startY);
                QString text = QStringLiteral("Question");
                PrintQuestion(surface, 5, k.kind, text, "a", "b", "c", "d");
                const auto texts = Texts(surface);
                ASSERT_FALSE(texts.empty());
                EXPECT_EQ(texts.front().page, below == 0 ? 1 : 2);
                EXPECT_EQ(texts.front().y, below == 0 ? startY : 50);
                // True/False and multiple choice print a text on their last
                // counted row.
                if (below == 0 && k.kind != 4) {
                    EXPECT_EQ(texts.back().y + h, 980);
                }
            }
        }
    }
}

// A question taller than a page flows on: every page it fills ends with the
// last row that still ends at or above 980 (at 15 units exactly at 980).
TEST(PageBreak, TallQuestionFillsEveryPageToTheLimitAtPrinterRowHeights)
{
    for (const double h : {15.0, 14.0}) {
        SCOPED_TRACE(testing::Message() << "row height " << h);
        RecordingSurface surface;
        surface.setLineHeightAtSize10(h);
        SetupPage(surface);
        surface.setCurrentY(300);
        // 150 words of 139 characters, each on a line of its own: three pages.
        QStringList words;
        for (int i = 0; i < 150; ++i)
            words << QStringLiteral("L%1").arg(i, 3, 10, QChar('0')) + QString(135, QChar('x'));
        QString text = words.join(' ');
        PrintQuestion(surface, 1, 2, text, "right", "wrong", "other", "last");
        const auto texts = Texts(surface);
        ASSERT_EQ(texts.back().page, 4);
        for (int page = 2; page <= 3; ++page) {
            double lastY = 0;
            for (const Placed &p : texts) {
                if (p.page == page)
                    lastY = std::max(lastY, p.y);
            }
            EXPECT_LE(lastY + h, 980) << "page " << page;
            EXPECT_GT(lastY + 2 * h, 980) << "page " << page;
        }
    }
}

TEST(RecordingSurface, PrintWithLineBreaksMovesDownALineEach)
{
    RecordingSurface surface;
    surface.setCurrentX(30);
    surface.setCurrentY(10);
    surface.print(QStringLiteral("a\r\nb"));
    ASSERT_EQ(surface.texts(), QStringList({"a", "b"}));
    EXPECT_EQ(surface.ops().at(0).x, 30);
    EXPECT_EQ(surface.ops().at(1).x, 0);
    EXPECT_EQ(surface.ops().at(1).y, 30);
    EXPECT_EQ(surface.currentY(), 50);
    EXPECT_EQ(surface.currentX(), 0);
    EXPECT_EQ(surface.textHeight(QStringLiteral("x\r\ny")), 40);
}

} // namespace
