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
        // The bytes Windows-1252 leaves unassigned name no character, where
        // their neighbours do.
        HtmlCase{"unassignedWindows1252Kept", "&#129;&#x8D;&#x8f;&#144;&#157; &#128;&#x8E;&#159;&#160;|",
                 "&#129;&#x8D;&#x8f;&#144;&#157; €ŽŸ |"},
        HtmlCase{"nbspNotCollapsed", "a&nbsp;&nbsp;b &nbsp; c", "a  b   c"},
        HtmlCase{"whitespaceCollapsed", "  one\n\t two   three \r\n", "one two three"},
        HtmlCase{"br", "line one<br>line two<br/>line three<BR />", "line one\r\nline two\r\nline three"},
        HtmlCase{"doubleBrGivesEmptyLine", "a<br><br>b", "a\r\n\r\nb"},
        HtmlCase{"paragraphs", "<p>First.</p>\n<p>Second.</p>", "First.\r\nSecond."},
        HtmlCase{"paragraphAfterText", "Intro<p>Para</p>tail", "Intro\r\nPara\r\ntail"},
        HtmlCase{"divsAndLists", "<div>A</div><ul><li>one</li><li>two</li></ul>", "A\r\none\r\ntwo"},
        HtmlCase{"emptyParagraphsDropped", "<p></p><p>&nbsp;</p><p>x</p><p><br></p>", "x"},
        HtmlCase{"blanksAroundBreaks", "<p> a </p> <p> b <br> c </p>", "a\r\nb\r\nc"},
        HtmlCase{"tableCells", "<table><tr><td>1</td><td>2</td></tr><tr><td>3</td></tr></table>", "1 | 2\r\n3"},
        HtmlCase{"tableRowPerLine",
                 "<p>Which metal?</p><table><caption>Metals</caption><thead><tr><th>Name</th><th>Symbol</th></tr>"
                 "</thead>\n<tbody><tr>\n<td><p>New gold</p></td>\n<td>Au<br>(79)</td></tr><tr><td></td><td>Ag</td>"
                 "</tr></tbody></table>After",
                 "Which metal?\r\nMetals\r\nName | Symbol\r\nNew gold | Au (79)\r\n| Ag\r\nAfter"},
        HtmlCase{"superscriptsInWindows1252", "10<sup>3</sup> m<sup>2</sup> 10<sup> 12 </sup> x<SUP>1</SUP>",
                 "10³ m² 10¹² x¹"},
        HtmlCase{"superscriptsMarked", "10<sup>-3</sup> e<sup><i>x</i></sup> 2<sup>n+1</sup> a<sup></sup>b",
                 "10^(-3) e^x 2^(n+1) ab"},
        HtmlCase{"subscripts", "H<sub>2</sub>O x<sub>n+1</sub> = x<sub>n</sub> CO<sub>2</sub>",
                 "H_2O x_(n+1) = x_n CO_2"},
        HtmlCase{"scriptAfterBlank", "area in m <sup>2</sup>", "area in m ²"},
        HtmlCase{"images",
                 "<p>Look:</p><p><img src=\"@@PLUGINFILE@@/cell%20diagram.png?time=1\" alt=\"A cell\"></p>"
                 "<p>and<IMG alt='the flask' src='data:image/png;base64,AAAA'/>here</p><img>",
                 "Look:\r\n[image: cell diagram.png]\r\nand [image: the flask] here\r\n[image]"},
        HtmlCase{"scriptAndStyleDropped",
                 "<style type=\"text/css\">p { color: red }</style><p>Kept</p><SCRIPT>var a = '<p>x</p>';</script >"
                 "<p>too</p>",
                 "Kept\r\ntoo"},
        HtmlCase{"commentsAndScripts", "a<!-- hidden <b> -->b<script>if (x<y) {}</script><style>p{}</style>c", "abc"},
        HtmlCase{"looseLessThan", "x < y and 3<4 but <b>bold</b>", "x < y and 3<4 but bold"},
        HtmlCase{"unclosedTagKeptAsText", "a <b unclosed", "a <b unclosed"},
        HtmlCase{"cdata", "<![CDATA[<raw> & text]]>", "<raw> & text"},
        HtmlCase{"entityGivesTagCharacters", "&lt;b&gt;not a tag&lt;/b&gt;", "<b>not a tag</b>"},
        HtmlCase{"decodedNewlineIsText", "a&#10;b", "a b"}, HtmlCase{"empty", "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HtmlToTextMarks, TellsWhetherScriptsWereWrittenWithMarks)
{
    struct Case
    {
        const char *html;
        bool marked;
    };
    for (const Case &c : {Case{"10<sup>-3</sup>", true}, Case{"H<sub>2</sub>O", true}, Case{"10<sup>3</sup>", false},
                          Case{"<b>bold</b> &sup2;", false}, Case{"a<sup></sup>", false}}) {
        bool marked = !c.marked;
        htmlToText(QString::fromUtf8(c.html), &marked);
        EXPECT_EQ(marked, c.marked) << c.html;
    }
}

} // namespace
