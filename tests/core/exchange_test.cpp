#include "database/aiken.h"
#include "database/moodlexml.h"
#include "editor/exchange.h"

#include <QFile>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

QByteArray Fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORA_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

exchange::Question Multi(const QString &text, const QString &answer, const QStringList &wrong, const QString &title = {})
{
    exchange::Question q;
    q.kind = QuestionKind::MultipleChoice;
    q.title = title;
    q.text = text;
    q.answer = answer;
    q.wrong = wrong;
    return q;
}

exchange::Question TrueFalse(const QString &text, bool truth, const QString &title = {})
{
    exchange::Question q;
    q.kind = QuestionKind::TrueFalse;
    q.title = title;
    q.text = text;
    q.truth = truth;
    return q;
}

exchange::Question WriteIn(const QString &text, const QString &answer, const QString &title = {})
{
    exchange::Question q;
    q.kind = QuestionKind::WriteIn;
    q.title = title;
    q.text = text;
    q.answer = answer;
    return q;
}

void ExpectSameQuestions(const QList<exchange::Question> &actual, const QList<exchange::Question> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const exchange::Question &a = actual[i];
        const exchange::Question &e = expected[i];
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

exchange::Question AtLine(exchange::Question q, int line)
{
    q.line = line;
    return q;
}

TEST(MoodleXml, ReadsAnExportWithMixedKinds)
{
    const exchange::ParseResult result = moodle::parse(Fixture("exchange_moodle.xml"));
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    ExpectSameQuestions(
        result.questions,
        {
            AtLine(Multi(QStringLiteral("Quelle mol\u00e9cule fournit l'\u00e9nergie \u00e0 la cellule ?\r\n"
                                        "Choisissez une r\u00e9ponse."),
                         QStringLiteral("ATP"),
                         {QStringLiteral("ADN"), QStringLiteral("Glucose & eau"), QStringLiteral("Na^+/K^+")},
                         QStringLiteral("Cellule \u2013 \u00e9nergie")),
                   15),
            AtLine(TrueFalse(QStringLiteral("Les bact\u00e9ries poss\u00e8dent un noyau \u00ab vrai \u00bb."), false,
                             QStringLiteral("Noyau")),
                   63),
            AtLine(WriteIn(QStringLiteral("Quel organite produit l'ATP ?\r\nUn seul mot."),
                           QStringLiteral("mitochondrie"), QStringLiteral("Organite")),
                   119),
            AtLine(WriteIn(QStringLiteral("Le pigment vert des plantes :\r\n[image: feuille.png]"),
                           QStringLiteral("chlorophylle"),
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
    EXPECT_EQ(result.notes,
              QStringList({QStringLiteral("line 15: answer feedback is not kept"),
                           QStringLiteral("line 15: superscripts or subscripts are written with ^ and _ (as "
                                          "10^(-3), x_(n+1))"),
                           QStringLiteral("line 172: images of the question text are not kept")}));
}

TEST(MoodleXml, MalformedFileGivesAnErrorAndNoQuestions)
{
    const exchange::ParseResult result = moodle::parse(Fixture("exchange_malformed.xml"));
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
    const exchange::ParseResult result = moodle::parse(QByteArray(c.xml));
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
        MoodleRefusal{"trueFalseBothRight", QUESTION("truefalse", ANSWER("100", "true") ANSWER("100", "false")),
                      "the answers true and false, one of them with fraction 100 and the other with 0", ""},
        MoodleRefusal{"trueFalseBothRightFalseFirst",
                      QUESTION("truefalse", ANSWER("100", "false") ANSWER("100.0000000", "true")),
                      "one of them with fraction 100 and the other with 0", ""},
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
    const exchange::ParseResult result = moodle::parse(xml);
    ExpectSameQuestions(result.questions, {WriteIn(QStringLiteral("Caf\u00e9?"), QStringLiteral("cr\u00e8me"),
                                                   QStringLiteral("R\u00e9f"))});
}

TEST(MoodleXml, HtmlTextsKeepTheirMeaningWithNotes)
{
    const QByteArray xml = R"(<quiz>
<question type="multichoice"><name><text>Powers</text></name>
<questiontext format="html"><text><![CDATA[<p>1 mm = 10<sup>-3</sup> m. Which is 10<sup>3</sup> m?</p>
<table><tr><td>a</td><td>b</td></tr></table><p><img src="@@PLUGINFILE@@/scale.png"></p>
<script>alert(1)</script>]]></text></questiontext>
<answer fraction="100" format="html"><text>1 km</text></answer>
<answer fraction="0" format="html"><text>1 m&lt;sup&gt;3&lt;/sup&gt;</text></answer>
<answer fraction="0" format="markdown"><text>**1 cm**</text></answer>
<answer fraction="0" format="html"><text><![CDATA[1 &#129;m]]></text></answer>
</question>
<question type="shortanswer"><name><text>Plain</text></name>
<questiontext format="html"><text>10&lt;sup&gt;3&lt;/sup&gt;?</text></questiontext>
<answer fraction="100"><text>1000</text></answer>
</question>
</quiz>)";
    const exchange::ParseResult result = moodle::parse(xml);
    EXPECT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(result.questions,
                        {Multi(QStringLiteral("1 mm = 10^(-3) m. Which is 10\u00b3 m?\r\na | b\r\n[image: scale.png]"),
                               QStringLiteral("1 km"),
                               {QStringLiteral("1 m\u00b3"), QStringLiteral("1 cm"), QStringLiteral("1 &#129;m")},
                               QStringLiteral("Powers")),
                         WriteIn(QStringLiteral("10\u00b3?"), QStringLiteral("1000"), QStringLiteral("Plain"))});
    EXPECT_EQ(result.notes,
              QStringList({QStringLiteral("line 2: images of the question text are not kept"),
                           QStringLiteral("line 2: superscripts or subscripts are written with ^ and _ (as 10^(-3), "
                                          "x_(n+1))"),
                           QStringLiteral("line 2: Markdown was made plain text; its emphasis marks were removed")}));
}

// Moodle names a question that has none by the start of its text, cut at a
// word; the export does the same, and reads such a name back as no
// reference.
TEST(MoodleXml, NamesQuestionsWithoutAReference)
{
    const QString longText = QStringLiteral("Which of these organelles, found in nearly every eukaryotic cell, "
                                            "makes most of the cell's supply of ATP?");
    EXPECT_EQ(moodle::defaultName(longText),
              QStringLiteral("Which of these organelles, found in nearly every eukaryotic cell, makes most..."));
    EXPECT_LE(moodle::defaultName(longText).size(), 80);
    EXPECT_EQ(moodle::defaultName(QStringLiteral("Two\r\nlines  here")), QStringLiteral("Two lines here"));
    EXPECT_EQ(moodle::defaultName(QString(100, QLatin1Char('x'))), QString(77, QLatin1Char('x')) + "...");

    const QList<exchange::Question> questions{WriteIn(longText, QStringLiteral("mitochondria")),
                                          TrueFalse(QStringLiteral("Short\r\ntext"), true),
                                          TrueFalse(QStringLiteral("Has one"), false, QStringLiteral("Ref 7"))};
    const WrittenQuestions written = writeQuestions(questions, ExchangeFormat::MoodleXml, QStringLiteral("T"));
    QXmlStreamReader xml(written.contents);
    QStringList names;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("name")) {
            xml.readNextStartElement();
            names << xml.readElementText();
        }
    }
    EXPECT_EQ(names, QStringList({moodle::defaultName(longText), QStringLiteral("Short text"),
                                  QStringLiteral("Ref 7")}));
    ExpectSameQuestions(parseQuestions(written.contents, ExchangeFormat::MoodleXml).questions, questions);
}

TEST(Aiken, ReadsAFileFromTheWild)
{
    const exchange::ParseResult result = aiken::parse(exchange::decodeSource(Fixture("exchange_aiken.txt")));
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
    const exchange::ParseResult result = aiken::parse(exchange::decodeSource(Fixture("exchange_aiken_broken.txt")));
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
    const exchange::ParseResult result = aiken::parse(QString::fromUtf8(c.source));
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

TEST(Aiken, LinesOfBlanksOnlyAreEmptyLines)
{
    const exchange::ParseResult result = aiken::parse(QStringLiteral(" \t \nFirst?\nA. a\nB. b\nC. c\nD. d\n   \n"
                                                                 "ANSWER: B\n \t\nSecond?\nA) e\nB) f\nC) g\nD) h\n"
                                                                 "ANSWER: D\n    "));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(result.questions,
                        {AtLine(Multi(QStringLiteral("First?"), QStringLiteral("b"),
                                      {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}),
                                2),
                         AtLine(Multi(QStringLiteral("Second?"), QStringLiteral("h"),
                                      {QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")}),
                                10)});
}

TEST(Aiken, AcceptsLowerCaseAnswerAndBlankLinesBeforeIt)
{
    const exchange::ParseResult result = aiken::parse(QStringLiteral("Q?\nA) a\nB) b\nC) c\nD) d\n\nanswer: c"));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(result.questions, {Multi(QStringLiteral("Q?"), QStringLiteral("c"),
                                                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")})});
}

// A no-break space after the letter (as word processors write it) makes a
// choice line as a blank does, so that a line read as question text is never
// one that the export would have to leave out as reading like a choice.
TEST(Aiken, ANoBreakSpaceAfterTheLetterIsABlank)
{
    const exchange::ParseResult result = aiken::parse(QStringLiteral("Q?\nA.\u00a0a\nB)\u00a0 b\nC. c\nD.\u00a0d\n"
                                                                 "ANSWER:\u00a0D\n"));
    EXPECT_TRUE(result.problems.isEmpty()) << result.problems.join('\n').toStdString();
    ExpectSameQuestions(result.questions, {Multi(QStringLiteral("Q?"), QStringLiteral("d"),
                                                 {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})});

    // A choice line cut off by a line that is no ANSWER starts a question
    // whose text the export can write and read back.
    const exchange::ParseResult cut =
        aiken::parse(QStringLiteral("Q?\nA. a\nB. b\nC. c\nD.\u00a0 d\nMore text\nA) e\nB) f\nC) g\nD) h\nANSWER: A\n"));
    ASSERT_EQ(cut.questions.size(), 1);
    EXPECT_EQ(cut.questions.constFirst().text, QStringLiteral("More text"));
    EXPECT_TRUE(aiken::unfitReason(cut.questions.constFirst()).isEmpty());
}

// Questions with what each format must carry: line breaks, XML and GIFT
// special characters, letters beyond ASCII.
QList<exchange::Question> RoundTripQuestions()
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
    QList<exchange::Question> expected;
    for (exchange::Question question : RoundTripQuestions()) {
        if (format != ExchangeFormat::Aiken) {
            expected.append(question);
        } else if (question.kind == QuestionKind::MultipleChoice) {
            question.title.clear(); // Aiken has no references, and texts of one line
            question.text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            expected.append(question);
        }
    }
    const WrittenQuestions written = writeQuestions(RoundTripQuestions(), format, QStringLiteral("Name -- x"));
    EXPECT_EQ(written.leftOut.size(), RoundTripQuestions().size() - expected.size());
    const exchange::ParseResult read = parseQuestions(written.contents, format);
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
    QList<exchange::Question> questions{
        TrueFalse(QStringLiteral("T?"), true),
        Multi(QStringLiteral("A. Lincoln was\r\npresident in"), QStringLiteral("1861"),
              {QStringLiteral("1851"), QStringLiteral("1871"), QStringLiteral("1881")}),
        Multi(QStringLiteral("  ANSWER: C  "), QStringLiteral("a"),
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
                  QStringLiteral("Question 2 left out: its question text would read as a choice or an ANSWER line."),
                  QStringLiteral("Question 3 left out: its question text would read as a choice or an ANSWER line."),
                  QStringLiteral("Question 4 left out: Aiken holds multiple-choice questions only, and this one is "
                                 "write-in."),
              }));
    EXPECT_EQ(written.count, 1);
    EXPECT_EQ(written.contents, QByteArray("Fine?\nA. a\nB. b\nC. c\nD. d\nANSWER: A\n\n"));
}

// Moodle's Aiken reader takes one line of question text: texts of several
// lines (empty ones too) and answers with line breaks are written on one
// line.
TEST(Exchange, WritingAikenPutsEachTextOnOneLine)
{
    const QList<exchange::Question> questions{
        Multi(QStringLiteral("Two\r\n\r\nparagraphs\r\nA. not a choice here"), QStringLiteral("a\r\nb"),
              {QStringLiteral(" c "), QStringLiteral("d\r\n\r\n e"), QStringLiteral("f")}),
    };
    const WrittenQuestions written = writeQuestions(questions, ExchangeFormat::Aiken, QStringLiteral("T"));
    EXPECT_TRUE(written.leftOut.isEmpty());
    EXPECT_EQ(written.contents,
              QByteArray("Two paragraphs A. not a choice here\nA. a b\nB. c\nC. d e\nD. f\nANSWER: A\n\n"));
    EXPECT_EQ(parseQuestions(written.contents, ExchangeFormat::Aiken).questions.size(), 1);
}

TEST(Exchange, NothingThatFitsIsSaid)
{
    const QList<exchange::Question> unfit{TrueFalse(QStringLiteral("T?"), true),
                                      WriteIn(QStringLiteral("W?"), QStringLiteral("w"))};
    const WrittenQuestions none = writeQuestions(unfit, ExchangeFormat::Aiken, QStringLiteral("T"));
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(nothingFitsMessage(none, ExchangeFormat::Aiken),
              QStringLiteral("No question of the test can be written as Aiken; no file was written."));
    const WrittenQuestions some =
        writeQuestions(unfit + QList<exchange::Question>{Multi(QStringLiteral("Q?"), QStringLiteral("a"),
                                                           {QStringLiteral("b"), QStringLiteral("c"),
                                                            QStringLiteral("d")})},
                       ExchangeFormat::Aiken, QStringLiteral("T"));
    EXPECT_EQ(some.count, 1);
    EXPECT_TRUE(nothingFitsMessage(some, ExchangeFormat::Aiken).isEmpty());
    // An empty test leaves nothing out.
    EXPECT_TRUE(nothingFitsMessage(writeQuestions({}, ExchangeFormat::Aiken, QStringLiteral("T")),
                                   ExchangeFormat::Aiken)
                    .isEmpty());
}

TEST(Exchange, WritingXmlLeavesOutControlCharacters)
{
    const WrittenQuestions written = writeQuestions({WriteIn(QStringLiteral("Bell \x07"), QStringLiteral("x")),
                                                     WriteIn(QStringLiteral("Fine"), QStringLiteral("y"))},
                                                    ExchangeFormat::MoodleXml, QStringLiteral("T"));
    EXPECT_EQ(written.leftOut, QStringList{QStringLiteral(
                                   "Question 1 left out: a text has the control character U+0007, which XML cannot "
                                   "carry.")});
    const exchange::ParseResult read = parseQuestions(written.contents, ExchangeFormat::MoodleXml);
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
                      GuessCase{"noName", "", kAikenText, ExchangeFormat::Aiken},
                      // What the Aiken reader accepts: any case, blanks around.
                      GuessCase{"answerLowerCase", "quiz.txt", "Q?\nA) a\nB) b\nC) c\nD) d\nanswer: b\n",
                                ExchangeFormat::Aiken},
                      GuessCase{"answerCapitalised", "quiz.txt", "Q?\n  A. a\n B. b\nC. c\nD. d\n  Answer:  D  \r\n",
                                ExchangeFormat::Aiken},
                      GuessCase{"choiceWithoutText", "quiz.txt", "Q?\nA.\nB. b\nANSWER: A", ExchangeFormat::Aiken}),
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
