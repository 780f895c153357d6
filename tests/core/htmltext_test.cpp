#include "database/htmltext.h"

#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct HtmlCase
{
    const char *name;
    const char *html;
    const char *text;
};

class HtmlToText : public ::testing::TestWithParam<HtmlCase>
{
};

TEST_P(HtmlToText, GivesThePlainText)
{
    const HtmlCase &c = GetParam();
    EXPECT_EQ(htmlToText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlToText,
    ::testing::Values(
        HtmlCase{"plain", "no markup at all", "no markup at all"},
        HtmlCase{"inlineTags", "<b>ATP</b> is made in <i>mitochondria</i>", "ATP is made in mitochondria"},
        HtmlCase{"attributes", "<span style=\"color: red\" title='a > b'>red</span>", "red"},
        HtmlCase{"namedEntities", "&lt;p&gt; &amp; &quot;x&quot; &apos;y&apos;", "<p> & \"x\" 'y'"},
        HtmlCase{"letters", "caf&eacute; &Uuml;ber &szlig; &euro;5 &ndash; &hellip;", "café Über ß €5 – …"},
        HtmlCase{"numeric", "&#233;&#xE9;&#XE9;&#8364;", "ééé€"}, HtmlCase{"numericWindows1252", "&#150;&#128;", "–€"},
        HtmlCase{"unknownEntityKept", "&bogus; &amp &#xZZ; &#0; &#1; AT&T", "&bogus; &amp &#xZZ; &#0; &#1; AT&T"},
        HtmlCase{"nbspNotCollapsed", "a&nbsp;&nbsp;b &nbsp; c", "a  b   c"},
        HtmlCase{"whitespaceCollapsed", "  one\n\t two   three \r\n", "one two three"},
        HtmlCase{"br", "line one<br>line two<br/>line three<BR />", "line one\r\nline two\r\nline three"},
        HtmlCase{"doubleBrGivesEmptyLine", "a<br><br>b", "a\r\n\r\nb"},
        HtmlCase{"paragraphs", "<p>First.</p>\n<p>Second.</p>", "First.\r\nSecond."},
        HtmlCase{"paragraphAfterText", "Intro<p>Para</p>tail", "Intro\r\nPara\r\ntail"},
        HtmlCase{"divsAndLists", "<div>A</div><ul><li>one</li><li>two</li></ul>", "A\r\none\r\ntwo"},
        HtmlCase{"emptyParagraphsDropped", "<p></p><p>&nbsp;</p><p>x</p><p><br></p>", "x"},
        HtmlCase{"blanksAroundBreaks", "<p> a </p> <p> b <br> c </p>", "a\r\nb\r\nc"},
        HtmlCase{"tableCells", "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", "1 2\r\n3"},
        HtmlCase{"commentsAndScripts", "a<!-- hidden <b> -->b<script>if (x<y) {}</script><style>p{}</style>c", "abc"},
        HtmlCase{"looseLessThan", "x < y and 3<4 but <b>bold</b>", "x < y and 3<4 but bold"},
        HtmlCase{"unclosedTagKeptAsText", "a <b unclosed", "a <b unclosed"},
        HtmlCase{"cdata", "<![CDATA[<raw> & text]]>", "<raw> & text"},
        HtmlCase{"entityGivesTagCharacters", "&lt;b&gt;not a tag&lt;/b&gt;", "<b>not a tag</b>"},
        HtmlCase{"decodedNewlineIsText", "a&#10;b", "a b"}, HtmlCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
