#include "database/gift.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

struct AcceptedCase
{
    const char *name;
    const char *source;
    QuestionKind kind;
    const char *title;
    const char *text;
    const char *answer;
    QStringList wrong;
    bool truth;
};

class GiftAccepted : public ::testing::TestWithParam<AcceptedCase>
{
};

TEST_P(GiftAccepted, ReadsTheQuestion)
{
    const AcceptedCase &c = GetParam();
    const exchange::ParseResult result = gift::parse(QString::fromUtf8(c.source));
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ASSERT_EQ(result.questions.size(), 1);
    const exchange::Question &q = result.questions.first();
    EXPECT_EQ(q.kind, c.kind);
    EXPECT_EQ(q.title, QString::fromUtf8(c.title));
    EXPECT_EQ(q.text, QString::fromUtf8(c.text));
    EXPECT_EQ(q.answer, QString::fromUtf8(c.answer));
    EXPECT_EQ(q.wrong, c.wrong);
    if (c.kind == QuestionKind::TrueFalse) {
        EXPECT_EQ(q.truth, c.truth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, GiftAccepted,
    ::testing::Values(
        AcceptedCase{"multi", "Q? {=a ~b ~c ~d}", QuestionKind::MultipleChoice, "", "Q?", "a", {"b", "c", "d"}, false},
        AcceptedCase{"answersOnLines",
                     "Q?\n{\n=a\n~b\n~c\n~d\n}",
                     QuestionKind::MultipleChoice,
                     "",
                     "Q?",
                     "a",
                     {"b", "c", "d"},
                     false},
        AcceptedCase{
            "rightLast", "Q? {~b ~c ~d =a}", QuestionKind::MultipleChoice, "", "Q?", "a", {"b", "c", "d"}, false},
        AcceptedCase{"title", "::Ref 1:: Q? {T}", QuestionKind::TrueFalse, "Ref 1", "Q?", "", {}, true},
        AcceptedCase{"falseWord", "Q? {FALSE}", QuestionKind::TrueFalse, "", "Q?", "", {}, false},
        AcceptedCase{"trueLower", "Q? {true}", QuestionKind::TrueFalse, "", "Q?", "", {}, true},
        AcceptedCase{"writeIn", "Who? {=Someone}", QuestionKind::WriteIn, "", "Who?", "Someone", {}, false},
        AcceptedCase{"escapes",
                     "::a\\:b:: x \\= y \\~ \\# \\{\\} \\\\ {=\\=1 ~\\~2 ~3\\# ~4\\}}",
                     QuestionKind::MultipleChoice,
                     "a:b",
                     "x = y ~ # {} \\",
                     "=1",
                     {"~2", "3#", "4}"},
                     false},
        AcceptedCase{"lineBreakEscape",
                     "Line one\\nline two {=x}",
                     QuestionKind::WriteIn,
                     "",
                     "Line one\r\nline two",
                     "x",
                     {},
                     false},
        AcceptedCase{"sourceLineBreakIsBlank",
                     "Line one\nline two {=x}",
                     QuestionKind::WriteIn,
                     "",
                     "Line one line two",
                     "x",
                     {},
                     false},
        AcceptedCase{"formatMarker", "[plain]Q? {=x}", QuestionKind::WriteIn, "", "Q?", "x", {}, false},
        AcceptedCase{"markedBracket", "[plain][1] Q? {=x}", QuestionKind::WriteIn, "", "[1] Q?", "x", {}, false},
        AcceptedCase{"missingWord", "Gold is {=Au}.", QuestionKind::WriteIn, "", "Gold is _____.", "Au", {}, false},
        AcceptedCase{"missingWordSpaced",
                     "The {=Nile} flows north.",
                     QuestionKind::WriteIn,
                     "",
                     "The _____ flows north.",
                     "Nile",
                     {},
                     false},
        AcceptedCase{"plainWeights",
                     "Q? {=%100%a ~%0%b ~c ~d}",
                     QuestionKind::MultipleChoice,
                     "",
                     "Q?",
                     "a",
                     {"b", "c", "d"},
                     false},
        AcceptedCase{"singleArrowIsWriteIn", "Q? {=x -> y}", QuestionKind::WriteIn, "", "Q?", "x -> y", {}, false},
        AcceptedCase{"bareAnswerIsWriteIn",
                     "Balance: {H2 + O2 -> H2O \\= water#fb}",
                     QuestionKind::WriteIn,
                     "",
                     "Balance:",
                     "H2 + O2 -> H2O = water",
                     {},
                     false},
        AcceptedCase{"answerMarkers",
                     "Which acid? {=[html]<i>citric</i> acid ~[plain]<b>x</b> ~[moodle]a<br>b &amp; c ~[MARKDOWN]"
                     "**malic** _acid_}",
                     QuestionKind::MultipleChoice,
                     "",
                     "Which acid?",
                     "citric acid",
                     {"<b>x</b>", "a\r\nb & c", "malic acid"},
                     false},
        AcceptedCase{"answersTakeTheQuestionFormat",
                     "[html]<p>Which?</p> {=%100%[plain]<b>bold</b> ~<b>b</b> ~c ~d}",
                     QuestionKind::MultipleChoice,
                     "",
                     "Which?",
                     "<b>bold</b>",
                     {"b", "c", "d"},
                     false},
        AcceptedCase{"writeInMarker", "Formula of water? {=[html]H<sub>2</sub>O}", QuestionKind::WriteIn, "",
                     "Formula of water?", "H_2O", {}, false},
        AcceptedCase{"moodleMarker", "[moodle]One\\ntwo <b>x</b> {T}", QuestionKind::TrueFalse, "", "One\r\ntwo x",
                     "", {}, true},
        AcceptedCase{"markdownMarker",
                     "[markdown]What is *this* and `that` (see [notes](http://x.org/n))? {=[plain]*so*}",
                     QuestionKind::WriteIn,
                     "",
                     "What is this and that (see notes)?",
                     "*so*",
                     {},
                     false},
        AcceptedCase{"htmlSuperscript",
                     "[html]How many grams in 1 kg = 10<sup>3</sup> g? {=10<sup>3</sup> ~10<sup>-3</sup> ~10 ~1}",
                     QuestionKind::MultipleChoice,
                     "",
                     "How many grams in 1 kg = 10\u00b3 g?",
                     "10\u00b3",
                     {"10^(-3)", "10", "1"},
                     false},
        AcceptedCase{"htmlMarker",
                     "[html]<p><b>ATP</b> is made in&nbsp;the&hellip;</p> {=<i>mitochondria</i> ~ribosomes ~the "
                     "&lt;nucleus&gt; ~vac&\\#117;oles}",
                     QuestionKind::MultipleChoice,
                     "",
                     "ATP is made in the\u2026",
                     "mitochondria",
                     {"ribosomes", "the <nucleus>", "vacuoles"},
                     false},
        AcceptedCase{"htmlLineBreaks", "[html]One<br>two {T}", QuestionKind::TrueFalse, "", "One\r\ntwo", "", {}, true},
        AcceptedCase{"htmlMissingWord",
                     "[html]<p>Gold is {=<b>Au</b>}.</p>",
                     QuestionKind::WriteIn,
                     "",
                     "Gold is _____.",
                     "Au",
                     {},
                     false},
        AcceptedCase{"plainKeepsTags", "<b>ATP</b> {=x}", QuestionKind::WriteIn, "", "<b>ATP</b>", "x", {}, false},
        AcceptedCase{"feedbackDropped",
                     "Q? {=a#yes ~b#no ~c ~d}",
                     QuestionKind::MultipleChoice,
                     "",
                     "Q?",
                     "a",
                     {"b", "c", "d"},
                     false}),
    [](const auto &info) { return std::string(info.param.name); });

struct RefusedCase
{
    const char *name;
    const char *source;
    const char *problem; // part of the message
};

class GiftRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(GiftRefused, NamesTheLine)
{
    const RefusedCase &c = GetParam();
    // Two comment lines and a good question come first, so the refused one
    // starts on line 5.
    const QString source =
        QStringLiteral("// comment\n// another\nFine? {T}\n\n") + QString::fromUtf8(c.source) + QStringLiteral("\n");
    const exchange::ParseResult result = gift::parse(source);
    EXPECT_EQ(result.questions.size(), 1);
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems.first().startsWith(QStringLiteral("line 5: ")))
        << result.problems.first().toStdString();
    EXPECT_TRUE(result.problems.first().contains(QString::fromUtf8(c.problem)))
        << result.problems.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Forms, GiftRefused,
                         ::testing::Values(RefusedCase{"twoWrong", "Q? {=a ~b ~c}", "1 right and 2 wrong"},
                                           RefusedCase{"fourWrong", "Q? {=a ~b ~c ~d ~e}", "1 right and 4 wrong"},
                                           RefusedCase{"twoRight", "Q? {=a =b ~c ~d}", "2 right and 2 wrong"},
                                           RefusedCase{"noRight", "Q? {~a ~b ~c ~d}", "0 right and 4 wrong"},
                                           RefusedCase{"shortAnswers", "Q? {=a =b}", "exactly one accepted answer"},
                                           RefusedCase{"essay", "Q? {}", "essay"},
                                           RefusedCase{"numerical", "Q? {#3.14:0.01}", "numerical"},
                                           RefusedCase{"matching", "Q? {=a -> 1 =b -> 2 =c -> 3}", "matching"},
                                           RefusedCase{"description", "Just some text", "no answer block"},
                                           RefusedCase{"unclosed", "Q? {=a ~b", "not closed"},
                                           RefusedCase{"unclosedTitle", "::title Q? {T}", "title"},
                                           RefusedCase{"twoBlocks", "Q {=a} and {=b}", "more than one answer block"},
                                           RefusedCase{"weight", "Q? {=a ~%50%b ~c ~d}", "weights"},
                                           RefusedCase{"garbageBeforeAnswers", "Q? {a ~b ~c ~d}", "must start with"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Gift, WriteThenParseKeepsEveryText)
{
    exchange::Question multi;
    multi.kind = QuestionKind::MultipleChoice;
    multi.title = QStringLiteral("Ref: p. 4 {x}");
    multi.text = QStringLiteral("Line 1\r\nLine 2 with = ~ # { } : \\ and caf\u00e9 \u20ac");
    multi.answer = QStringLiteral("a=b");
    multi.wrong = {QStringLiteral("~c"), QStringLiteral("d#"), QStringLiteral("{e}")};
    exchange::Question truth;
    truth.kind = QuestionKind::TrueFalse;
    truth.text = QStringLiteral("[1] looks like a format marker");
    truth.truth = true;
    exchange::Question writeIn;
    writeIn.kind = QuestionKind::WriteIn;
    writeIn.text = QStringLiteral("// looks like a comment");
    writeIn.answer = QStringLiteral("x -> y");
    exchange::Question falsehood = truth;
    falsehood.text = QStringLiteral("False one");
    falsehood.truth = false;
    const QList<exchange::Question> written{multi, truth, writeIn, falsehood};

    const exchange::ParseResult result = gift::parse(gift::write(written, QStringLiteral("Name")));
    ASSERT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ASSERT_EQ(result.questions.size(), written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        const exchange::Question &read = result.questions[i];
        EXPECT_EQ(read.kind, written[i].kind) << i;
        EXPECT_EQ(read.title, written[i].title) << i;
        EXPECT_EQ(read.text, written[i].text) << i;
        EXPECT_EQ(read.answer, written[i].answer) << i;
        EXPECT_EQ(read.wrong, written[i].wrong) << i;
        EXPECT_EQ(read.truth, written[i].truth) << i;
    }
}

TEST(Gift, WriteThenParseKeepsAnswersThatStartWithPercent)
{
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/fuzz_gift_percent.gift"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const exchange::ParseResult read = gift::parse(exchange::decodeSource(file.readAll()));
    ASSERT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
    ASSERT_EQ(read.questions.size(), 3);
    EXPECT_EQ(read.questions[0].wrong.first(), QStringLiteral("%b"));
    EXPECT_EQ(read.questions[1].answer, QStringLiteral("%"));
    EXPECT_EQ(read.questions[2].answer, QStringLiteral("%5 a year"));
    EXPECT_EQ(read.questions[2].wrong,
              QStringList({QStringLiteral("%0%"), QStringLiteral("%"), QStringLiteral("10 %")}));

    const exchange::ParseResult again = gift::parse(gift::write(read.questions, QStringLiteral("Name")));
    ASSERT_TRUE(again.problems.isEmpty()) << again.problems.join('\n').toStdString();
    ASSERT_EQ(again.questions.size(), read.questions.size());
    for (qsizetype i = 0; i < read.questions.size(); ++i) {
        EXPECT_EQ(again.questions[i].kind, read.questions[i].kind) << i;
        EXPECT_EQ(again.questions[i].answer, read.questions[i].answer) << i;
        EXPECT_EQ(again.questions[i].wrong, read.questions[i].wrong) << i;
    }
}

TEST(Gift, DecodesUtf8AndWindows1252)
{
    EXPECT_EQ(exchange::decodeSource(QByteArray("\xEF\xBB\xBF"
                                            "caf\xC3\xA9 \xE2\x82\xAC")),
              QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_EQ(exchange::decodeSource(QByteArray("caf\xE9 \x80")), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST(Gift, NotesTextsWrittenInAnotherForm)
{
    struct Case
    {
        const char *source;
        QStringList notes;
    };
    const Case cases[] = {
        {"\n[html]10<sup>3</sup> m<sup>2</sup> {T}", {}},
        {"\n[html]x<sub>n+1</sub>? {T}",
         {QStringLiteral("line 2: superscripts or subscripts are written with ^ and _ (as 10^(-3), x_(n+1))")}},
        {"\nQ? {=[html]10<sup>-3</sup> ~a ~b ~c}",
         {QStringLiteral("line 2: superscripts or subscripts are written with ^ and _ (as 10^(-3), x_(n+1))")}},
        {"\n[markdown]Plain words? {=a ~b ~c ~d}", {}},
        {"\nQ? {=a ~[markdown]**b** ~c ~d#fb}",
         {QStringLiteral("line 2: feedback (#...) is not kept"),
          QStringLiteral("line 2: Markdown was made plain text; its emphasis marks were removed")}},
        {"\n[plain]**x** and x<sup>2</sup>? {T}", {}},
    };
    for (const Case &c : cases) {
        const exchange::ParseResult result = gift::parse(QString::fromUtf8(c.source));
        EXPECT_EQ(result.questions.size(), 1) << c.source;
        EXPECT_EQ(result.notes, c.notes) << c.source;
    }
}

// The kind Moodle's GIFT reader gives an answer block: escaped characters
// are set aside first; then "~" makes multiple choice, "=" with "->" a
// matching question, T, TRUE, F or FALSE a True-False question, anything
// else a short answer.
QuestionKind MoodleKindOf(const QString &block, bool &matching)
{
    QString text = block;
    text.replace(QStringLiteral("\\\\"), QString());
    for (const char *escaped : {"\\:", "\\#", "\\=", "\\{", "\\}", "\\~", "\\n"})
        text.remove(QString::fromLatin1(escaped));
    matching = !text.contains(QLatin1Char('~')) && text.contains(QLatin1Char('=')) &&
               text.contains(QStringLiteral("->"));
    if (text.contains(QLatin1Char('~')))
        return QuestionKind::MultipleChoice;
    const QString truth = text.section(QLatin1Char('#'), 0, 0).trimmed();
    if (QStringList{QStringLiteral("T"), QStringLiteral("TRUE"), QStringLiteral("F"), QStringLiteral("FALSE")}.contains(
            truth))
        return QuestionKind::TrueFalse;
    return QuestionKind::WriteIn;
}

TEST(Gift, WritesNothingMoodleReadsAsAnotherKind)
{
    const auto writeIn = [](const QString &answer) {
        exchange::Question q;
        q.kind = QuestionKind::WriteIn;
        q.text = QStringLiteral("Q?");
        q.answer = answer;
        return q;
    };
    QList<exchange::Question> questions;
    for (const char *answer : {"H2 + O2 -> H2O", "x = y -> z", "a->b", "%5 -> 6", "T", "[html]->", "-> {x} ~ y #"})
        questions.append(writeIn(QString::fromUtf8(answer)));
    exchange::Question multi = writeIn(QStringLiteral("a -> b"));
    multi.kind = QuestionKind::MultipleChoice;
    multi.wrong = {QStringLiteral("c -> d"), QStringLiteral("="), QStringLiteral("e")};
    questions.append(multi);

    const QString written = gift::write(questions, QStringLiteral("Name"));
    const QStringList blocks = written.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("Q? {"));
    ASSERT_EQ(blocks.size(), questions.size()) << written.toStdString();
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const QString &line = blocks[i];
        const QString block = line.mid(line.indexOf(QLatin1Char('{')) + 1).chopped(1);
        bool matching = false;
        EXPECT_EQ(MoodleKindOf(block, matching), questions[i].kind) << line.toStdString();
        EXPECT_FALSE(matching) << line.toStdString();
    }
    const exchange::ParseResult read = gift::parse(written);
    ASSERT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
    ASSERT_EQ(read.questions.size(), questions.size());
    for (qsizetype i = 0; i < questions.size(); ++i) {
        EXPECT_EQ(read.questions[i].kind, questions[i].kind) << i;
        EXPECT_EQ(read.questions[i].answer, questions[i].answer) << i;
        EXPECT_EQ(read.questions[i].wrong, questions[i].wrong) << i;
    }
}

TEST(Gift, NotesDroppedFeedback)
{
    const exchange::ParseResult result = gift::parse(QStringLiteral("\n\nQ? {T#not so}\n"));
    ASSERT_EQ(result.questions.size(), 1);
    ASSERT_EQ(result.notes.size(), 1);
    EXPECT_TRUE(result.notes.first().startsWith(QStringLiteral("line 3: ")));
}

} // namespace
