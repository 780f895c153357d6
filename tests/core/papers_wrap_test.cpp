#include "papers/layout.h"
#include "papers/recordingsurface.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// At font size 10 the recording surface measures 5 units a character, so a
// width of 50 holds 10 characters.
struct WrapCase
{
    const char *name;
    QString text;
    double width;
    QString line;
    QString rest;
};

class WrapLineTest : public ::testing::TestWithParam<WrapCase>
{
};

TEST_P(WrapLineTest, CutsOneLine)
{
    const WrapCase &c = GetParam();
    RecordingSurface surface;
    QString text = c.text;
    EXPECT_EQ(WrapLine(text, c.width, surface), c.line);
    EXPECT_EQ(text, c.rest);
}

const WrapCase kWrapCases[] = {
    {"AllWordsFit", "one two", 50, "one two", ""},
    {"BreaksAtTheBlankBeforeTheWordThatDoesNotFit", "aaaa bbbb cccc dd", 50, "aaaa bbbb", "cccc dd"},
    {"LastWordJoinsWithoutWidthTest", "aaaa bbbb cccc", 50, "aaaa bbbb cccc", ""},
    {"LineExactlyAtTheWidth", "aaaaa bbbb cc dd", 50, "aaaaa bbbb", "cc dd"},
    {"KeepsDoubleBlanksInsideTheLine", "a  b", 50, "a  b", ""},
    {"KeepsLeadingBlanks", "  ab cd", 50, "  ab cd", ""},
    {"TrailingBlanksDropped", "ab   ", 50, "ab", ""},
    {"HardBreakStartsNextLineWithFourBlanks", "ab cd\r\nef", 50, "ab cd", "    ef"},
    {"HardBreakAtTheEndLeavesNothing", "ab\r\n", 50, "ab", ""},
    {"HardBreakKeepsBlanksBeforeIt", "ab \r\ncd", 50, "ab ", "    cd"},
    {"LoneCarriageReturnIsALineBreak", "ab\rcd", 50, "ab", "    cd"},
    {"LoneCarriageReturnAtTheEnd", "ab\r", 50, "ab", ""},
    {"LoneLineFeedIsALineBreak", "ab\ncd", 50, "ab", "    cd"},
    {"HardBreakAfterAnOverlongLineWaits", "aaaa bbbb cccc\r\ndd", 50, "aaaa bbbb", "cccc\r\ndd"},
    {"OverlongWordIsBrokenWhereItStopsFitting", "abcdefghijklmno xy", 50, "abcdefghij", "klmno xy"},
    {"OverlongLastWordIsBroken", "abcdefghijklmno", 50, "abcdefghij", "klmno"},
    {"OverlongWordAfterIndentKeepsIndent", "    abcdefghijklmno", 50, "    abcdef", "ghijklmno"},
    {"WidthBelowOneCharacterStillTakesOne", "abc", 2, "a", "bc"},
    {"EmptyText", "", 50, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, WrapLineTest, ::testing::ValuesIn(kWrapCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WrapLine, MeasuresInTheSurfacesCurrentFont)
{
    RecordingSurface surface;
    surface.setFontSize(20); // 10 units a character
    QString text = QStringLiteral("aaaa bbbb cccc dd");
    EXPECT_EQ(WrapLine(text, 100, surface), QStringLiteral("aaaa bbbb"));
}

TEST(WrapLine, FollowOnLinesAfterHardBreakWrapAsUsual)
{
    RecordingSurface surface;
    QString text = QStringLiteral("one\r\ntwo three four");
    QStringList lines;
    while (!text.isEmpty())
        lines << WrapLine(text, 50, surface);
    EXPECT_EQ(lines, QStringList({"one", "    two", "three four"}));
}

// Wrapping any text always finishes, never loses a visible character and
// keeps the characters in order.
TEST(WrapLine, AlwaysFinishesAndKeepsEveryCharacter)
{
    QRandomGenerator random(20240301);
    const QString alphabet = QStringLiteral("abcdefghij     \r\n-.");
    RecordingSurface surface;
    for (int round = 0; round < 500; ++round) {
        QString text;
        const int length = random.bounded(0, 200);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(alphabet.size()));
        const double width = random.bounded(1, 120);
        QString rest = text;
        QString joined;
        int calls = 0;
        while (!rest.isEmpty() && calls <= length + 1) {
            joined += WrapLine(rest, width, surface);
            ++calls;
        }
        ASSERT_TRUE(rest.isEmpty()) << "stalled on \"" << text.toStdString() << "\" width " << width;
        const auto visible = [](QString s) {
            s.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
            return s;
        };
        EXPECT_EQ(visible(joined), visible(text)) << text.toStdString();
    }
}

} // namespace
