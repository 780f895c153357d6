#include "base/appstate.h"
#include "editor/questiontexts.h"
#include "editor/textfilter.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(StripLineBreaks, TurnsLineBreaksIntoSpaces)
{
    struct Case
    {
        const char *input;
        const char *expected;
    };
    const Case cases[] = {
        {"a\r\nb", "a b"},
        {"a\n\nb", "a  b"},
        {"a\rb", "ab"},
        {"", ""},
        {"\r\n\r\n", "  "},
        {"plain", "plain"},
        {"end\r\n", "end "},
        {"\n\r", " "},
        {"tab\tstays", "tab\tstays"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(StripLineBreaks(QString::fromLatin1(c.input)), QString::fromLatin1(c.expected))
            << "input: " << c.input;
    }
}

TEST(StripLineBreaks, KeepsEveryCharacterOfTextsBeyondSixteenBits)
{
    // 40,000 characters with a CR LF every 100: nothing may be cut at 32,767.
    QString text;
    QString expected;
    for (int i = 0; i < 400; ++i) {
        const QString line = QString(98, QChar(u'a' + i % 26));
        text += line + QStringLiteral("\r\n");
        expected += line + QLatin1Char(' ');
    }
    ASSERT_EQ(text.size(), 40000);
    const QString result = StripLineBreaks(text);
    EXPECT_EQ(result.size(), 39600);
    EXPECT_EQ(result, expected);
}

TEST(StripLineBreaks, KeepsCharactersOutsideLatin1)
{
    EXPECT_EQ(StripLineBreaks(QStringLiteral("\u20AC\r\n\u03A9")), QStringLiteral("\u20AC \u03A9"));
}

QuestionTexts textsWith(int index, const QString &text)
{
    QuestionTexts texts = {QStringLiteral("answer"), QStringLiteral("d1"),  QStringLiteral("d2"),
                           QStringLiteral("d3"),     QStringLiteral("ref"), QStringLiteral("question")};
    texts[index] = text;
    return texts;
}

TEST(CheckQuestionTexts, RefusesCharactersTheFileCannotHoldInCarriedTexts)
{
    struct Case
    {
        qint32 flags;
        int index;
        bool refused;
        const char *box; // part of the message
    };
    const Case cases[] = {
        {QUES_MULTI, kTextQuestion, true, "Question Text"},
        {QUES_MULTI, kTextDistract2, true, "second Incorrect Answer"},
        {QUES_MULTI, kTextReference, true, "Question Reference"},
        {QUES_WRITEIN, kTextAnswer, true, "Correct Answer"},
        // Texts the record does not carry are never written.
        {QUES_WRITEIN, kTextDistract1, false, ""},
        {QUES_TRUEFALSE, kTextAnswer, false, ""},
        {QUES_TRUEFALSE | QUES_EDITED, kTextDistract3, false, ""},
    };
    for (const Case &c : cases) {
        const TextProblem problem = checkQuestionTexts(textsWith(c.index, QStringLiteral("x\u03A9y")), c.flags);
        EXPECT_EQ(!problem.status, c.refused) << "flags " << c.flags << " text " << c.index;
        if (c.refused) {
            EXPECT_EQ(problem.text, c.index);
            EXPECT_TRUE(problem.status.message().contains(QLatin1String(c.box)))
                << problem.status.message().toStdString();
            EXPECT_TRUE(problem.status.message().contains(QStringLiteral("U+03A9")))
                << problem.status.message().toStdString();
        }
    }
}

TEST(CheckQuestionTexts, AcceptsTheWholeWindows1252Range)
{
    // Euro sign, curly quotes, accented letters, non-breaking space, CR LF.
    const QString text = QStringLiteral("\u20AC \u201Cq\u201D \u00E9\u00FF\u00A0\r\nx");
    EXPECT_TRUE(checkQuestionTexts(textsWith(kTextQuestion, text), QUES_MULTI).status.isOk());
}

TEST(CheckQuestionTexts, NamesACharacterOutsideTheBasicPlaneWhole)
{
    const TextProblem problem =
        checkQuestionTexts(textsWith(kTextQuestion, QStringLiteral("smile \U0001F600")), QUES_MULTI);
    ASSERT_FALSE(problem.status);
    EXPECT_TRUE(problem.status.message().contains(QStringLiteral("U+1F600"))) << problem.status.message().toStdString();
}

TEST(CheckQuestionTexts, CapsTheSixTextsTogetherAt32748Characters)
{
    // The six base texts hold 6 + 2 + 2 + 2 + 3 = 15 characters besides the question.
    const qsizetype others = 15;
    QuestionTexts fits = textsWith(kTextQuestion, QString(kMaxQuestionChars - others, QLatin1Char('q')));
    EXPECT_TRUE(checkQuestionTexts(fits, QUES_MULTI).status.isOk());

    QuestionTexts tooLong = textsWith(kTextQuestion, QString(kMaxQuestionChars - others + 1, QLatin1Char('q')));
    const TextProblem problem = checkQuestionTexts(tooLong, QUES_MULTI);
    ASSERT_FALSE(problem.status);
    EXPECT_EQ(problem.text, kTextQuestion);
    EXPECT_TRUE(problem.status.message().contains(QStringLiteral("32,749"))) << problem.status.message().toStdString();
    EXPECT_TRUE(problem.status.message().contains(QStringLiteral("32,748")));

    // Hidden answers of a True-False question count in the lengths too.
    QuestionTexts hidden = textsWith(kTextDistract1, QString(kMaxQuestionChars, QLatin1Char('d')));
    EXPECT_FALSE(checkQuestionTexts(hidden, QUES_TRUEFALSE).status);
}

} // namespace
} // namespace velmora
