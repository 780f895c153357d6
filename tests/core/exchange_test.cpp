#include "database/aiken.h"
#include "database/moodlexml.h"
#include "editor/exchange.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

gift::Question Multi(const QString &text, const QString &answer, const QStringList &wrong, const QString &title = {})
{
    gift::Question q;
    q.kind = gift::Kind::MultipleChoice;
    q.title = title;
    q.text = text;
    q.answer = answer;
    q.wrong = wrong;
    return q;
}

gift::Question TrueFalse(const QString &text, bool truth, const QString &title = {})
{
    gift::Question q;
    q.kind = gift::Kind::TrueFalse;
    q.title = title;
    q.text = text;
    q.truth = truth;
    return q;
}

gift::Question WriteIn(const QString &text, const QString &answer, const QString &title = {})
{
    gift::Question q;
    q.kind = gift::Kind::WriteIn;
    q.title = title;
    q.text = text;
    q.answer = answer;
    return q;
}

void ExpectSameQuestions(const QList<gift::Question> &actual, const QList<gift::Question> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const gift::Question &a = actual[i];
        const gift::Question &e = expected[i];
        EXPECT_EQ(a.kind, e.kind) << i;
        EXPECT_EQ(a.title, e.title) << i;
        EXPECT_EQ(a.text, e.text) << i;
        EXPECT_EQ(a.answer, e.answer) << i;
        EXPECT_EQ(a.wrong, e.wrong) << i;
        EXPECT_EQ(a.truth, e.truth) << i;
        if (e.line > 0) {
            EXPECT_EQ(a.line, e.line) << i;
        }
    }
}

gift::Question AtLine(gift::Question q, int line)
{
    q.line = line;
    return q;
}

TEST(MoodleXml, ReadsAnExportWithMixedKinds)
{
    const gift::ParseResult result = moodle::parse(Fixture("exchange_moodle.xml"));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ExpectSameQuestions(
        result.questions,
        {
            AtLine(Multi(QStringLiteral("Quelle mol\u00e9cule fournit l'\u00e9nergie \u00e0 la cellule ?\r\n"
                                        "Choisissez une r\u00e9ponse."),
                         QStringLiteral("ATP"),
                         {QStringLiteral("ADN"), QStringLiteral("Glucose & eau"), QStringLiteral("Na+/K+")},
                         QStringLiteral("Cellule \u2013 \u00e9nergie")),
                   15),
            AtLine(TrueFalse(QStringLiteral("Les bact\u00e9ries poss\u00e8dent un noyau \u00ab vrai \u00bb."), false,
                             QStringLiteral("Noyau")),
                   63),
            AtLine(WriteIn(QStringLiteral("Quel organite produit l'ATP ?\r\nUn seul mot."),
                           QStringLiteral("mitochondrie"), QStringLiteral("Organite")),
                   119),
            AtLine(WriteIn(QStringLiteral("Le pigment vert des plantes :"), QStringLiteral("chlorophylle"),
                           QStringLiteral("Pigment")),
                   172),
            AtLine(Multi(QStringLiteral("L\u2019unit\u00e9 de base du vivant est\u2026"), QStringLiteral("la cellule"),
                         {QStringLiteral("l\u2019atome"), QStringLiteral("la mol\u00e9cule"),
                          QStringLiteral("l\u2019organe")},
                         QStringLiteral("Unit\u00e9 du vivant")),
                   259),
        });
    // The category entry is passed over; every other kind is named.
    EXPECT_EQ(
        result.problems,
        QStringList({
            QStringLiteral("line 92: \"Photosynth\u00e8se (r\u00e9daction)\": an essay question cannot be stored"),
            QStringLiteral("line 144: \"Chromosomes\": a numerical question cannot be stored"),
            QStringLiteral("line 197: \"Membrane (plusieurs r\u00e9ponses)\": answer fractions other than 100 "
                           "and 0 (\"50\") cannot be stored"),
            QStringLiteral("line 229: \"Organites et r\u00f4les\": a matching question cannot be stored"),
        }));
    EXPECT_EQ(result.notes, QStringList({QStringLiteral("line 15: answer feedback is not kept"),
                                         QStringLiteral("line 172: images of the question text are not kept")}));
}

TEST(MoodleXml, MalformedFileGivesAnErrorAndNoQuestions)
{
    const gift::ParseResult result = moodle::parse(Fixture("exchange_malformed.xml"));
    EXPECT_TRUE(result.questions.isEmpty());
    EXPECT_TRUE(result.problems.isEmpty());
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("line 16: the file is not well-formed XML")))
        << result.error.toStdString();
}

struct MoodleRefusal
{
    const char *name;
    const char *xml;
    const char *problem; // part of the only problem; empty when error is expected
    const char *error;   // part of the error
};

class MoodleRefused : public ::testing::TestWithParam<MoodleRefusal>
{
};

TEST_P(MoodleRefused, NamesTheQuestionOrTheFile)
{
    const MoodleRefusal &c = GetParam();
    const gift::ParseResult result = moodle::parse(QByteArray(c.xml));
    EXPECT_TRUE(result.questions.isEmpty());
    if (*c.error) {
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.error))) << result.error.toStdString();
        return;
    }
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ASSERT_EQ(result.problems.size(), 1);
    EXPECT_TRUE(result.problems.first().startsWith(QStringLiteral("line 3: ")))
        << result.problems.first().toStdString();
    EXPECT_TRUE(result.problems.first().contains(QString::fromUtf8(c.problem)))
        << result.problems.first().toStdString();
}

#define QUESTION(type, answers)                                                                                        \
    "<quiz>\n\n<question type=\"" type "\"><name><text>N</text></name>"                                                \
    "<questiontext><text>Q?</text></questiontext>" answers "</question></quiz>"
#define ANSWER(fraction, text) "<answer fraction=\"" fraction "\"><text>" text "</text></answer>"

INSTANTIATE_TEST_SUITE_P(
    Cases, MoodleRefused,
    ::testing::Values(
        MoodleRefusal{"threeChoices", QUESTION("multichoice", ANSWER("100", "a") ANSWER("0", "b") ANSWER("0", "c")),
                      "\"N\": a multiple-choice question needs one right answer (fraction 100) and exactly three "
                      "wrong answers (fraction 0); this one has 1 right and 2 wrong",
                      ""},
        MoodleRefusal{"twoRight",
                      QUESTION("multichoice", ANSWER("100", "a") ANSWER("100", "b") ANSWER("0", "c") ANSWER("0", "d")),
                      "2 right and 2 wrong", ""},
        MoodleRefusal{
            "penalty",
            QUESTION("multichoice", ANSWER("100", "a") ANSWER("-33.33333", "b") ANSWER("0", "c") ANSWER("0", "d")),
            "(\"-33.33333\")", ""},
        MoodleRefusal{"twoShortAnswers", QUESTION("shortanswer", ANSWER("100", "a") ANSWER("100", "b")),
                      "exactly one accepted answer (fraction 100); this one has 2 answers", ""},
        MoodleRefusal{"partialShortAnswer", QUESTION("shortanswer", ANSWER("50", "a")), "(\"50\")", ""},
        MoodleRefusal{"trueFalseWithoutRight", QUESTION("truefalse", ANSWER("0", "true") ANSWER("0", "false")),
                      "the answers true and false", ""},
        MoodleRefusal{"trueFalseOtherWords", QUESTION("truefalse", ANSWER("100", "yes") ANSWER("0", "no")),
                      "the answers true and false", ""},
        MoodleRefusal{"cloze", QUESTION("multianswer", ""), "a cloze question", ""},
        MoodleRefusal{"description", QUESTION("description", ""), "a description", ""},
        MoodleRefusal{"unknownType", QUESTION("ordering", ""), "a question of type \"ordering\"", ""},
        MoodleRefusal{"otherRoot", "<?xml version=\"1.0\"?>\n<html><body/></html>", "", "not <quiz>"},
        MoodleRefusal{"unclosedTag", "<quiz>\n<question type=\"truefalse\">\n<name><text>x</text>\n</quiz>", "",
                      "line 4: the file is not well-formed XML"},
        MoodleRefusal{"truncated", "<quiz>\n<question type=\"truefalse\">", "", "ends before its elements are closed"},
        MoodleRefusal{"junkAfterRoot", "<quiz></quiz>\n<quiz>", "", "not well-formed"},
        MoodleRefusal{"empty", "", "", "not well-formed"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(MoodleXml, ReadsTheDeclaredEncoding)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<quiz><question type=\"shortanswer\">"
                           "<name><text>R\xE9"
                           "f</text></name><questiontext format=\"plain_text\"><text>Caf\xE9?</text></questiontext>"
                           "<answer fraction=\"100\"><text>cr\xE8me</text></answer></question></quiz>";
    const gift::ParseResult result = moodle::parse(xml);
    ExpectSameQuestions(result.questions, {WriteIn(QStringLiteral("Caf\u00e9?"), QStringLiteral("cr\u00e8me"),
                                                   QStringLiteral("R\u00e9f"))});
}

TEST(Aiken, ReadsAFileFromTheWild)
{
    const gift::ParseResult result = aiken::parse(gift::decodeSource(Fixture("exchange_aiken.txt")));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(
        result.questions,
        {
            AtLine(Multi(QStringLiteral("Quelle est la capitale de l'Allemagne ?"), QStringLiteral("Berlin"),
                         {QStringLiteral("Vienne"), QStringLiteral("Zurich"), QStringLiteral("Bruxelles")}),
                   1),
            AtLine(Multi(QStringLiteral("Welcher Fluss flie\u00dft durch K\u00f6ln?"), QStringLiteral("Rhein"),
                         {QStringLiteral("Donau"), QStringLiteral("Elbe"), QStringLiteral("Main")}),
                   8),
            AtLine(Multi(QStringLiteral("Which gas makes up most of the Earth's atmosphere?\r\n(Choose one.)"),
                         QStringLiteral("Nitrogen"),
                         {QStringLiteral("Oxygen"), QStringLiteral("Carbon dioxide"), QStringLiteral("Argon")}),
                   16),
            AtLine(Multi(QStringLiteral("\u00bfCu\u00e1nto es 7 \u00d7 8?"), QStringLiteral("56"),
                         {QStringLiteral("54"), QStringLiteral("58"), QStringLiteral("64")}),
                   24),
        });
}

TEST(Aiken, NamesTheLineOfEachRefusedQuestion)
{
    const gift::ParseResult result = aiken::parse(gift::decodeSource(Fixture("exchange_aiken_broken.txt")));
    ExpectSameQuestions(result.questions,
                        {AtLine(Multi(QStringLiteral("Which planet is the largest?"), QStringLiteral("Jupiter"),
                                      {QStringLiteral("Earth"), QStringLiteral("Mars"), QStringLiteral("Venus")}),
                                7)});
    EXPECT_EQ(result.problems,
              QStringList({
                  QStringLiteral("line 1: the question has no ANSWER line"),
                  QStringLiteral("line 14: a multiple-choice question takes exactly four choices (A to D); this one "
                                 "has 3"),
                  QStringLiteral("line 20: a multiple-choice question takes exactly four choices (A to D); this one "
                                 "has 5"),
              }));
}

struct AikenRefusal
{
    const char *name;
    const char *source;
    const char *problem;
};

class AikenRefused : public ::testing::TestWithParam<AikenRefusal>
{
};

TEST_P(AikenRefused, NamesTheLine)
{
    const AikenRefusal &c = GetParam();
    const gift::ParseResult result = aiken::parse(QString::fromUtf8(c.source));
    EXPECT_TRUE(result.questions.isEmpty());
    EXPECT_EQ(result.problems, QStringList{QString::fromUtf8(c.problem)});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AikenRefused,
    ::testing::Values(
        AikenRefusal{"noAnswerAtEnd", "\nQ?\nA. a\nB. b\nC. c\nD. d\n", "line 2: the question has no ANSWER line"},
        AikenRefusal{"noChoices", "Q?\nANSWER: A\n", "line 1: the question has no choices (A. ...)"},
        AikenRefusal{"textOnly", "Q?\n\n", "line 1: the question has no choices (A. ...)"},
        AikenRefusal{"outOfOrder", "Q?\nA. a\nC. c\nB. b\nD. d\nANSWER: A\n",
                     "line 3: choice C is out of order; B was expected"},
        AikenRefusal{"answerNamesNoChoice", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: E\n",
                     "line 6: ANSWER: E names none of the choices"},
        AikenRefusal{"answerNotALetter", "Q?\nA. a\nB. b\nC. c\nD. d\nANSWER: AB\n",
                     "line 6: ANSWER: AB names none of the choices"},
        AikenRefusal{"choiceFirst", "A. a\nB. b\n", "line 1: a choice or ANSWER line comes before any question text"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Aiken, AcceptsLowerCaseAnswerAndBlankLinesBeforeIt)
{
    const gift::ParseResult result = aiken::parse(QStringLiteral("Q?\nA) a\nB) b\nC) c\nD) d\n\nanswer: c"));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(result.questions, {Multi(QStringLiteral("Q?"), QStringLiteral("c"),
                                                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")})});
}

// Questions with what each format must carry: line breaks, XML and GIFT
// special characters, letters beyond ASCII.
QList<gift::Question> RoundTripQuestions()
{
    return {
        Multi(QStringLiteral("Line 1\r\nLine 2 with <b> & = ~ # { } : \\ caf\u00e9 \u20ac"),
              QStringLiteral("a=b & <c>"), {QStringLiteral("~c"), QStringLiteral("d#"), QStringLiteral("]]>")},
              QStringLiteral("Ref: p. 4 -- {x}")),
        TrueFalse(QStringLiteral("[1] looks like a marker"), true, QStringLiteral("T")),
        TrueFalse(QStringLiteral("False one"), false),
        WriteIn(QStringLiteral("// looks like a comment"), QStringLiteral("x -> y"), QStringLiteral("W")),
        Multi(QStringLiteral("Plain"), QStringLiteral("A. choice-like"),
              {QStringLiteral("ANSWER: B"), QStringLiteral("\u00df"), QStringLiteral("%5")}),
    };
}

class ExchangeRoundTrip : public ::testing::TestWithParam<ExchangeFormat>
{
};

TEST_P(ExchangeRoundTrip, WriteThenReadGivesTheSameQuestions)
{
    const ExchangeFormat format = GetParam();
    QList<gift::Question> expected;
    for (gift::Question question : RoundTripQuestions()) {
        if (format != ExchangeFormat::Aiken) {
            expected.append(question);
        } else if (question.kind == gift::Kind::MultipleChoice) {
            question.title.clear(); // Aiken has no references
            expected.append(question);
        }
    }
    const WrittenQuestions written = writeQuestions(RoundTripQuestions(), format, QStringLiteral("Name -- x"));
    EXPECT_EQ(written.leftOut.size(), RoundTripQuestions().size() - expected.size());
    const gift::ParseResult read = parseQuestions(written.contents, format);
    EXPECT_TRUE(read.error.isEmpty()) << read.error.toStdString();
    EXPECT_TRUE(read.problems.isEmpty()) << read.problems.join('\n').toStdString();
    ExpectSameQuestions(read.questions, expected);
    EXPECT_EQ(guessFormat(QStringLiteral("out.") + formatSuffix(format), written.contents), format);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExchangeRoundTrip,
                         ::testing::Values(ExchangeFormat::Gift, ExchangeFormat::MoodleXml, ExchangeFormat::Aiken),
                         [](const auto &info) { return formatName(info.param).toStdString(); });

TEST(Exchange, WritingAikenNamesWhatItLeavesOut)
{
    QList<gift::Question> questions{
        TrueFalse(QStringLiteral("T?"), true),
        Multi(QStringLiteral("Two\r\n\r\nparagraphs"), QStringLiteral("a"),
              {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
        Multi(QStringLiteral("Q?\r\nA. inside"), QStringLiteral("a"),
              {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
        Multi(QStringLiteral("Q?"), QStringLiteral("a\r\nb"),
              {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
        WriteIn(QStringLiteral("W?"), QStringLiteral("w")),
        Multi(QStringLiteral("Fine?"), QStringLiteral("a"),
              {QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}),
    };
    questions[0].number = 12;
    const WrittenQuestions written = writeQuestions(questions, ExchangeFormat::Aiken, QStringLiteral("T"));
    EXPECT_EQ(written.leftOut,
              QStringList({
                  QStringLiteral("Question 12 left out: Aiken holds multiple-choice questions only, and this one is "
                                 "True-False."),
                  QStringLiteral("Question 2 left out: its question text has an empty line, which would end the "
                                 "question in Aiken."),
                  QStringLiteral("Question 3 left out: its question text has a line that would read as a choice or "
                                 "an ANSWER line."),
                  QStringLiteral("Question 4 left out: an answer has a line break, which Aiken cannot carry."),
                  QStringLiteral("Question 5 left out: Aiken holds multiple-choice questions only, and this one is "
                                 "write-in."),
              }));
    EXPECT_EQ(written.contents, QByteArray("Fine?\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n\n"));
}

TEST(Exchange, WritingXmlLeavesOutControlCharacters)
{
    const WrittenQuestions written = writeQuestions({WriteIn(QStringLiteral("Bell \x07"), QStringLiteral("x")),
                                                     WriteIn(QStringLiteral("Fine"), QStringLiteral("y"))},
                                                    ExchangeFormat::MoodleXml, QStringLiteral("T"));
    EXPECT_EQ(written.leftOut, QStringList{QStringLiteral(
                                   "Question 1 left out: a text has the control character U+0007, which XML cannot "
                                   "carry.")});
    const gift::ParseResult read = parseQuestions(written.contents, ExchangeFormat::MoodleXml);
    ExpectSameQuestions(read.questions, {WriteIn(QStringLiteral("Fine"), QStringLiteral("y"))});
}

struct GuessCase
{
    const char *name;
    const char *fileName;
    const char *contents;
    ExchangeFormat format;
};

class GuessFormat : public ::testing::TestWithParam<GuessCase>
{
};

TEST_P(GuessFormat, FromNameThenContents)
{
    const GuessCase &c = GetParam();
    EXPECT_EQ(guessFormat(QString::fromUtf8(c.fileName), QByteArray(c.contents)), c.format);
}

const char *const kAikenText = "Q?\r\nA. a\r\nB. b\r\nC. c\r\nD. d\r\nANSWER: C\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GuessFormat,
    ::testing::Values(GuessCase{"giftName", "bank.GIFT", kAikenText, ExchangeFormat::Gift},
                      GuessCase{"xmlName", "export.xml", "Q? {T}", ExchangeFormat::MoodleXml},
                      GuessCase{"aikenText", "quiz.txt", kAikenText, ExchangeFormat::Aiken},
                      GuessCase{"giftText", "quiz.txt", "::a:: Q? {=a ~b ~c ~d}\n", ExchangeFormat::Gift},
                      GuessCase{"choicesWithoutAnswer", "quiz.txt", "Q?\nA. a\nB. b\n", ExchangeFormat::Gift},
                      GuessCase{"xmlText", "export", "\xEF\xBB\xBF<?xml version=\"1.0\"?><quiz/>",
                                ExchangeFormat::MoodleXml},
                      GuessCase{"nothingToWrite", "out.txt", "", ExchangeFormat::Gift},
                      GuessCase{"noName", "", kAikenText, ExchangeFormat::Aiken}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Exchange, FormatNames)
{
    for (const ExchangeFormat format : kExchangeFormats) {
        EXPECT_EQ(formatFromName(formatName(format).toUpper()), format);
    }
    EXPECT_EQ(formatFromName(QStringLiteral("xml")), std::nullopt);
    EXPECT_EQ(formatFilter(ExchangeFormat::MoodleXml), QStringLiteral("Moodle XML (*.xml)"));
}

} // namespace
