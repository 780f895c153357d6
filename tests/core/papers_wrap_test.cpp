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
    {"OverlongWordAfterIndentStartsTheNextLine", "    abcdefghijklmno", 50, "", "abcdefghijklmno"},
    {"OverlongLastWordAfterAWordStartsTheNextLine", "ab abcdefghijklmno", 50, "ab", "abcdefghijklmno"},
    {"WordThatFitsAloneIsNotBrokenAfterAnIndent", "    abcdefgh x", 50, "", "abcdefgh x"},
    {"BlankPastTheWidthEndsTheLine", "aaaaa bbbb  cc", 50, "aaaaa bbbb", " cc"},
    {"BlankPastTheWidthBeforeAHardBreak", "abcdefghij \r\nx", 50, "abcdefghij", "\r\nx"},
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

// Whole texts wrapped line by line at width 50 (10 characters).
TEST(WrapLine, WrapsWholeTexts)
{
    const struct
    {
        QString text;
        QStringList lines;
    } cases[] = {
        {"aaaa bbbb cccc dddd ee ff", {"aaaa bbbb", "cccc dddd", "ee ff"}},
        {"one\r\ntwo three four", {"one", "    two", "three four"}},
        // The indent after a hard break does not fit beside the next word,
        // which then starts a line of its own unbroken.
        {"ab\r\nabcdefgh x", {"ab", "", "abcdefgh x"}},
        // The second blank is past the width: it ends the line.
        {"aaaaa bbbb  cc", {"aaaaa bbbb", " cc"}},
        {"    abcdefghijklmno", {"", "abcdefghij", "klmno"}},
        {"ab abcdefghijklmno cd", {"ab", "abcdefghij", "klmno cd"}},
    };
    RecordingSurface surface;
    for (const auto &c : cases) {
        QString text = c.text;
        QStringList lines;
        while (!text.isEmpty() && lines.size() <= c.text.size())
            lines << WrapLine(text, 50, surface);
        EXPECT_EQ(lines, c.lines) << c.text.toStdString();
    }
}

// Wrapping any text always finishes, never loses a visible character, keeps
// the characters in order and fills no line but the last past the width.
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
        // Every call consumes a character; a hard break adds four blanks.
        while (!rest.isEmpty() && calls <= 5 * length + 1) {
            const QString line = WrapLine(rest, width, surface);
            // Only the last line, which the text's last word joins without a
            // width test, may be wider than the width (or a single character
            // when not even that fits).
            if (!rest.isEmpty() && line.size() > 1) {
                EXPECT_LE(surface.textWidth(line), width)
                    << "\"" << line.toStdString() << "\" of \"" << text.toStdString() << "\"";
            }
            joined += line;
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
