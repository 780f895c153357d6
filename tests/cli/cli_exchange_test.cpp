#include "base/appstate.h"
#include "clirunner.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

using namespace velmora;
using namespace velmora::clitest;

namespace {

class CliExchange : public CliTest
{
protected:
    QJsonObject listJson(const QString &file)
    {
        const CliResult result = runAdmin({QStringLiteral("list"), file, QStringLiteral("--json")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }

    QString writeGift(const QString &name, const QByteArray &bytes)
    {
        QString file = path(name);
        WriteBytes(file, bytes);
        return file;
    }
};

TEST_F(CliExchange, ImportStoresQuestionsAsTheEditorDoes)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QJsonArray questions = listJson(file).value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 12);
    for (int i = 0; i < questions.size(); ++i)
        EXPECT_EQ(questions[i].toObject().value(QStringLiteral("number")).toInt(), i + 1);

    const QJsonObject first = questions[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("kind")).toString(), QStringLiteral("multi"));
    EXPECT_EQ(first.value(QStringLiteral("question")).toString(),
              QStringLiteral("Which planet is closest to the sun?"));
    EXPECT_EQ(first.value(QStringLiteral("answer")).toString(), QStringLiteral("Mercury"));
    EXPECT_EQ(first.value(QStringLiteral("wrong")).toArray(),
              QJsonArray({QStringLiteral("Venus"), QStringLiteral("Earth"), QStringLiteral("Mars")}));
    EXPECT_EQ(first.value(QStringLiteral("reference")).toString(), QStringLiteral("Chapter 1, p. 4"));
    const QJsonObject third = questions[2].toObject();
    EXPECT_EQ(third.value(QStringLiteral("kind")).toString(), QStringLiteral("truefalse"));
    EXPECT_EQ(third.value(QStringLiteral("answer")).toString(), QStringLiteral("True"));
    EXPECT_EQ(questions[6].toObject().value(QStringLiteral("reference")).toString(), QStringLiteral("Map: Europe"));
    EXPECT_EQ(questions[7].toObject().value(QStringLiteral("answer")).toString(), QStringLiteral("the equals sign ="));

    // First record at 4885; each further one appended after the last with
    // the gap of 101 bytes beyond its record length.
    const QByteArray bytes = ReadBytes(file);
    const PositionTable index = qdb::decodeIndex(bytes.mid(884, 4000));
    EXPECT_EQ(index[0], 4885);
    for (int slot = 1; slot < 12; ++slot) {
        const QuestionInfo previous = qdb::decodeInfo(bytes.mid(index[slot - 1] - 1, 18));
        EXPECT_EQ(index[slot], index[slot - 1] + previous.nRecordLen + 101) << slot;
    }
    EXPECT_EQ(RunCli({QStringLiteral("check"), file}).out, QStringLiteral("ok\n"));
    EXPECT_TRUE(RunCli({QStringLiteral("info"), file}).out.contains(QStringLiteral("questions: 12\n")));
}

TEST_F(CliExchange, ImportFillsTheLowestFreeSlotFirst)
{
    const QString file =
        makeTest(QStringLiteral("gaps"), QStringLiteral("writein"), QStringLiteral("cli_writein.gift"));
    {
        // Delete question 3 as the editor does: empty slot, count lowered.
        AppState state;
        ASSERT_TRUE(loadTest(state, file).isOk());
        state.lngQuesPos[2] = 0;
        --state.recHeader.nQuesCount;
        ASSERT_TRUE(storeHeaderAndIndex(state).isOk());
    }
    const QString gift = writeGift(QStringLiteral("two.gift"), "First new {=one}\n\nSecond new {=two}\n");
    const CliResult result = runAdmin({QStringLiteral("import"), file, gift});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("Imported 2 questions as numbers 3, 6.\n"));
    const QJsonArray questions = listJson(file).value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 6);
    EXPECT_EQ(questions[2].toObject().value(QStringLiteral("answer")).toString(), QStringLiteral("one"));
    EXPECT_EQ(questions[5].toObject().value(QStringLiteral("answer")).toString(), QStringLiteral("two"));
    EXPECT_EQ(RunCli({QStringLiteral("check"), file}).out, QStringLiteral("ok\n"));
}

TEST_F(CliExchange, DamagedQuestionsAreSkippedAndNamedTheOthersGoOut)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    QByteArray bytes = ReadBytes(file);
    // Question 5's index entry points into the preamble, question 8's record
    // lengths disagree, and the header counts one question too many.
    qToLittleEndian<qint32>(100, bytes.data() + 884 + 4 * 4);
    const qint32 eighth = qFromLittleEndian<qint32>(bytes.constData() + 884 + 4 * 7);
    qToLittleEndian<qint16>(qint16(qFromLittleEndian<qint16>(bytes.constData() + eighth - 1 + 16) + 1),
                            bytes.data() + eighth - 1 + 16);
    qToLittleEndian<qint16>(13, bytes.data() + 394);
    WriteBytes(file, bytes);

    const auto expectSkipped = [](const CliResult &result) {
        EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("counts 13 questions but its index lists 12")))
            << result.err.toStdString();
        EXPECT_EQ(result.err.count(QStringLiteral("counts 13 questions")), 1) << "the damage is told once";
        for (const int number : {5, 8}) {
            EXPECT_TRUE(result.err.contains(QStringLiteral("\nQuestion %1 skipped: ").arg(number)))
                << result.err.toStdString();
        }
    };
    const CliResult json = runAdmin({QStringLiteral("list"), file, QStringLiteral("--json")});
    expectSkipped(json);
    QList<int> numbers;
    for (const auto &question :
         QJsonDocument::fromJson(json.out.toUtf8()).object().value(QStringLiteral("questions")).toArray())
        numbers.append(question.toObject().value(QStringLiteral("number")).toInt());
    EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 6, 7, 9, 10, 11, 12}));

    const CliResult text = runAdmin({QStringLiteral("list"), file});
    expectSkipped(text);
    EXPECT_EQ(text.out.count(QStringLiteral("\nQuestion ")) + int(text.out.startsWith(QStringLiteral("Question "))),
              10);

    const QString gift = path(QStringLiteral("out.gift"));
    const CliResult exported = runAdmin({QStringLiteral("export"), file, QStringLiteral("-o"), gift});
    expectSkipped(exported);
    EXPECT_EQ(exported.out, QStringLiteral("Exported 10 questions.\n"));
    EXPECT_TRUE(QFile::exists(gift));
    EXPECT_EQ(ReadBytes(file), bytes) << "listing and exporting write nothing";

    // A paper that draws a damaged question stops with the reason.
    const CliResult key = runProctor({QStringLiteral("key"), file, QStringLiteral("238-12")});
    EXPECT_EQ(key.exitCode, 1);
    EXPECT_TRUE(key.err.contains(QStringLiteral("is damaged")) && key.err.contains(QStringLiteral("cannot be read.")))
        << key.err.toStdString();

    // The check still names every problem.
    const CliResult check = RunCli({QStringLiteral("check"), file});
    EXPECT_EQ(check.exitCode, 1);
    for (const QString &problem :
         {QStringLiteral("index: the record of question 5 at position 100 lies before byte 4885"),
          QStringLiteral("index: the header counts 13 questions but 12 slots are occupied"),
          QStringLiteral("question 8: the record length")})
        EXPECT_TRUE(check.out.contains(problem)) << check.out.toStdString();
}

struct RefusedImport
{
    const char *name;
    const char *testType;
    QByteArray gift;
    const char *message;
};

class CliImportRefused : public CliExchange, public ::testing::WithParamInterface<RefusedImport>
{
};

TEST_P(CliImportRefused, NamesTheLineAndChangesNothing)
{
    const RefusedImport &c = GetParam();
    const QString file = makeTest(QStringLiteral("target"), QString::fromLatin1(c.testType),
                                  c.testType == QByteArray("multi") ? QStringLiteral("cli_multi.gift")
                                                                    : QStringLiteral("cli_writein.gift"));
    const QByteArray before = ReadBytes(file);
    const CliResult result = runAdmin({QStringLiteral("import"), file, writeGift(QStringLiteral("in.gift"), c.gift)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    EXPECT_EQ(ReadBytes(file), before);
}

QByteArray ManyTrueFalse(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += "Statement " + QByteArray::number(i) + " {T}\n\n";
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Questions, CliImportRefused,
    ::testing::Values(
        RefusedImport{"multiIntoWriteIn", "writein", "Good {=yes}\n\nBad? {=a ~b ~c ~d}\n",
                      "line 3: a multiple-choice question does not fit a write-in test"},
        RefusedImport{"trueFalseIntoWriteIn", "writein", "Bad? {T}\n", "line 1: a True-False question does not fit"},
        RefusedImport{"writeInIntoMulti", "multi", "// c\nFine {T}\n\nBad? {=a}\n",
                      "line 4: a write-in question does not fit a multiple-choice test"},
        RefusedImport{"twoWrongAnswers", "multi", "Fine {T}\n\n\nBad? {=a ~b ~c}\n", "line 4: a multiple-choice"},
        RefusedImport{"emptyWrongAnswer", "multi", "Bad? {=a ~ ~c ~d}\n",
                      "line 1: Multiple choice answers require three distractors"},
        RefusedImport{"emptyQuestion", "multi", "{=a ~b ~c ~d}\n",
                      "line 1: Please supply a question in the Question Text box."},
        RefusedImport{"emptyAnswer", "writein", "What? {=}\n", "line 1: Please supply a correct answer."},
        RefusedImport{"unstorable", "writein", "Which? {=\xE4\xB8\xAD}\n", "line 1: "},
        RefusedImport{"essay", "writein", "Fine {=x}\n\nTell me. {}\n", "line 3: an essay question"},
        RefusedImport{"noQuestions", "multi", "// nothing here\n", "holds no questions"},
        RefusedImport{"overThousand", "multi", ManyTrueFalse(989), "maximum allowed number of 1,000 questions"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliExchange, ImportListsEveryRefusedQuestion)
{
    const QString file = makeTest(QStringLiteral("multi"), QStringLiteral("multi"), QString());
    const CliResult result =
        runAdmin({QStringLiteral("import"), file,
                  writeGift(QStringLiteral("in.gift"), "A {=a}\n\nB {=a ~b}\n\nC {T}\n\nD {#1}\n")});
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << result.err.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("line 1: ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("line 3: ")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("line 7: ")));
    EXPECT_EQ(lines[3], QStringLiteral("No question was imported."));
}

TEST_F(CliExchange, ReadsWindows1252AndWritesUtf8)
{
    const QString file = makeTest(QStringLiteral("latin"), QStringLiteral("writein"), QString());
    const QString gift = writeGift(QStringLiteral("latin.gift"), "::R\xE9"
                                                                 "f:: Caf\xE9 co\xFBte? {=deux \x80}\n");
    ASSERT_EQ(runAdmin({QStringLiteral("import"), file, gift}).exitCode, 0);
    const QJsonObject question = listJson(file).value(QStringLiteral("questions")).toArray().at(0).toObject();
    EXPECT_EQ(question.value(QStringLiteral("question")).toString(), QStringLiteral("Caf\u00e9 co\u00fbte?"));
    EXPECT_EQ(question.value(QStringLiteral("answer")).toString(), QStringLiteral("deux \u20ac"));
    EXPECT_EQ(question.value(QStringLiteral("reference")).toString(), QStringLiteral("R\u00e9f"));

    const QString out = path(QStringLiteral("out.gift"));
    ASSERT_EQ(runAdmin({QStringLiteral("export"), file, QStringLiteral("-o"), out}).exitCode, 0);
    const QByteArray exported = ReadBytes(out);
    EXPECT_TRUE(exported.contains("::R\xC3\xA9"
                                  "f:: Caf\xC3\xA9 co\xC3\xBBte? {=deux \xE2\x82\xAC}"))
        << exported.toStdString();
}

TEST_F(CliExchange, MoodleXmlImportsAllOrWhatFits)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QString());
    const QByteArray before = ReadBytes(file);
    const QString xml = FixturePath(QStringLiteral("exchange_moodle.xml"));
    const QStringList leftOut{
        QStringLiteral("line 92: \"Photosynth\u00e8se (r\u00e9daction)\": an essay question cannot be stored"),
        QStringLiteral("line 119: a write-in question does not fit a multiple-choice test"),
        QStringLiteral("line 144: \"Chromosomes\": a numerical question cannot be stored"),
        QStringLiteral("line 172: a write-in question does not fit a multiple-choice test"),
        QStringLiteral("line 197: \"Membrane (plusieurs r\u00e9ponses)\": answer fractions other than 100 and 0 "
                       "(\"50\") cannot be stored"),
        QStringLiteral("line 229: \"Organites et r\u00f4les\": a matching question cannot be stored"),
    };

    const CliResult refused = runAdmin({QStringLiteral("import"), file, xml});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, leftOut.join(QLatin1Char('\n')) + QStringLiteral("\nNo question was imported.\n"));
    EXPECT_EQ(ReadBytes(file), before);

    const CliResult imported = runAdmin({QStringLiteral("import"), file, xml, QStringLiteral("--skip-unfit")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("Imported 3 questions as numbers 1\u20133.\n"));
    EXPECT_EQ(imported.err, QStringLiteral("line 15: answer feedback is not kept\nline 15: superscripts or "
                                           "subscripts are written with ^ and _ (as 10^(-3), x_(n+1))\nLeft out 6 "
                                           "questions:\n") +
                                leftOut.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    const QJsonArray questions = listJson(file).value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 3);
    const QJsonObject first = questions[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("question")).toString(),
              QStringLiteral("Quelle mol\u00e9cule fournit l'\u00e9nergie \u00e0 la cellule ?\r\nChoisissez une "
                             "r\u00e9ponse."));
    EXPECT_EQ(first.value(QStringLiteral("answer")).toString(), QStringLiteral("ATP"));
    EXPECT_EQ(first.value(QStringLiteral("reference")).toString(), QStringLiteral("Cellule \u2013 \u00e9nergie"));
    EXPECT_EQ(questions[1].toObject().value(QStringLiteral("answer")).toString(), QStringLiteral("False"));
    EXPECT_EQ(RunCli({QStringLiteral("check"), file}).out, QStringLiteral("ok\n"));

    // Nothing that fits: nothing is added, even when asked to skip.
    const QString writeIn = makeTest(QStringLiteral("writein"), QStringLiteral("writein"), QString());
    const CliResult none =
        runAdmin({QStringLiteral("import"), writeIn,
                  writeGift(QStringLiteral("essay.xml"), "<quiz><question type=\"essay\"><name><text>E</text></name>"
                                                         "</question></quiz>"),
                  QStringLiteral("--skip-unfit")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.endsWith(QStringLiteral("fits the test.\n"))) << none.err.toStdString();
}

struct FormatCase
{
    const char *name;
    const char *fileName;
    QByteArray contents; // a fixture's name when it starts with "@"
    QStringList extra;
    const char *testType;
    int exitCode;
    const char *output; // part of standard output (exit 0) or standard error
};

class CliImportFormat : public CliExchange, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(CliImportFormat, ReadsTheChosenOrGuessedFormat)
{
    const FormatCase &c = GetParam();
    const QString file = makeTest(QStringLiteral("target"), QString::fromLatin1(c.testType), QString());
    const QByteArray before = ReadBytes(file);
    const QByteArray contents =
        c.contents.startsWith('@') ? ReadBytes(FixturePath(QString::fromLatin1(c.contents.mid(1)))) : c.contents;
    const CliResult result = runAdmin(
        QStringList{QStringLiteral("import"), file, writeGift(QString::fromLatin1(c.fileName), contents)} + c.extra);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    const QString &shown = c.exitCode == 0 ? result.out : result.err;
    EXPECT_TRUE(shown.contains(QString::fromUtf8(c.output))) << shown.toStdString();
    if (c.exitCode != 0) {
        EXPECT_EQ(ReadBytes(file), before);
    }
}

const QByteArray kHtmlArrow = "<quiz>\n<question type=\"shortanswer\">\n  <name><text>Arrow</text></name>"
                              "<questiontext format=\"html\"><text>A &amp;rarr; B</text></questiontext>"
                              "<answer fraction=\"100\"><text>x</text></answer></question></quiz>";

INSTANTIATE_TEST_SUITE_P(
    Formats, CliImportFormat,
    ::testing::Values(FormatCase{"aikenGuessedFromTxt",
                                 "quiz.txt",
                                 "@exchange_aiken.txt",
                                 {},
                                 "multi",
                                 0,
                                 "Imported 4 questions as numbers 1\u20134."},
                      FormatCase{"giftGuessedFromTxt", "quiz.txt", "Q? {T}\n", {}, "multi", 0, "Imported 1 question as number 1."},
                      FormatCase{"aikenChosen",
                                 "quiz.gift",
                                 "@exchange_aiken.txt",
                                 {"--format", "aiken"},
                                 "multi",
                                 0,
                                 "Imported 4 questions"},
                      FormatCase{"aikenReadAsGiftByName",
                                 "quiz.gift",
                                 "@exchange_aiken.txt",
                                 {},
                                 "multi",
                                 1,
                                 "line 1: the question has no answer block"},
                      FormatCase{"moodleGuessedFromXml",
                                 "bank.xml",
                                 "@exchange_moodle.xml",
                                 {"--skip-unfit"},
                                 "writein",
                                 0,
                                 "Imported 2 questions as numbers 1, 2."},
                      FormatCase{"moodleChosenUpperCase",
                                 "bank.dat",
                                 "@exchange_moodle.xml",
                                 {"--format", "MOODLE", "--skip-unfit"},
                                 "writein",
                                 0,
                                 "Imported 2 questions"},
                      FormatCase{"unknownFormat",
                                 "quiz.txt",
                                 "Q? {T}\n",
                                 {"--format", "docx"},
                                 "multi",
                                 1,
                                 "Unknown format docx; use gift, moodle or aiken."},
                      FormatCase{"malformedXml",
                                 "bad.xml",
                                 "@exchange_malformed.xml",
                                 {"--skip-unfit"},
                                 "multi",
                                 1,
                                 "line 16: the file is not well-formed XML"},
                      FormatCase{"aikenWithoutAnswer",
                                 "broken.txt",
                                 "@exchange_aiken_broken.txt",
                                 {},
                                 "multi",
                                 1,
                                 "line 1: the question has no ANSWER line\nline 14: "},
                      FormatCase{"aikenWhatFits",
                                 "broken.txt",
                                 "@exchange_aiken_broken.txt",
                                 {"--skip-unfit"},
                                 "multi",
                                 0,
                                 "Imported 1 question as number 1."},
                      FormatCase{"numbersAsRanges", "many.gift", ManyTrueFalse(40), {}, "multi", 0,
                                 "Imported 40 questions as numbers 1\u201340.\n"},
                      FormatCase{"aikenAnswerCapitalised", "quiz.txt",
                                 "Q?\r\nA) a\r\nB) b\r\nC) c\r\nD) d\r\nAnswer: B\r\n\r\nR?\nA. a\nB. b\nC. c\nD. d\n"
                                 "answer: a\n",
                                 {}, "multi", 0, "Imported 2 questions as numbers 1, 2."},
                      FormatCase{"htmlCharacterTheTestCannotHold", "arrow.xml", kHtmlArrow, {}, "writein", 1,
                                 "line 2: The Question Text box holds the character \"\u2192\" (U+2192)"}),
    [](const auto &info) { return std::string(info.param.name); });

struct ExportCase
{
    const char *name;
    const char *outName;
    QStringList extra;
    int exitCode;
    const char *contents; // part of the file written; empty when none is
    const char *error;    // part of standard error
};

class CliExportFormat : public CliExchange, public ::testing::WithParamInterface<ExportCase>
{
};

TEST_P(CliExportFormat, WritesTheChosenOrGuessedFormat)
{
    const ExportCase &c = GetParam();
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QString out = path(QString::fromLatin1(c.outName));
    const CliResult result = runAdmin(QStringList{QStringLiteral("export"), file, QStringLiteral("-o"), out} + c.extra);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.error))) << result.err.toStdString();
    if (!*c.contents) {
        EXPECT_FALSE(QFile::exists(out));
        return;
    }
    EXPECT_TRUE(ReadBytes(out).contains(c.contents)) << ReadBytes(out).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CliExportFormat,
    ::testing::Values(
        ExportCase{"giftByDefault", "out.txt", {}, 0, "::Chapter 1, p. 4:: Which planet", ""},
        ExportCase{"moodleFromXmlName", "out.xml", {}, 0, "<question type=\"truefalse\">", ""},
        ExportCase{
            "moodleChosen", "out.txt", {"--format", "moodle"}, 0, "<name>\n      <text>Chapter 1, p. 4</text>", ""},
        ExportCase{"aikenRefusesOtherKinds",
                   "out.txt",
                   {"--format", "aiken"},
                   1,
                   "",
                   "Question 3 left out: Aiken holds multiple-choice questions only, and this one is True-False."},
        ExportCase{"aikenWritesWhatFits",
                   "out.txt",
                   {"--format", "aiken", "--skip-unfit"},
                   0,
                   "Which planet is closest to the sun?\nA. Mercury\nB. Venus\nC. Earth\nD. Mars\nANSWER: A\n",
                   "Question 5 left out"},
        ExportCase{"unknownFormat", "out.txt", {"--format", "csv"}, 1, "", "Unknown format csv"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliExchange, ExportWithNothingThatFitsWritesNoFile)
{
    const QString file =
        makeTest(QStringLiteral("writein"), QStringLiteral("writein"), QStringLiteral("cli_writein.gift"));
    const QString out = path(QStringLiteral("out.txt"));
    for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--skip-unfit")}}) {
        const CliResult result = runAdmin(QStringList{QStringLiteral("export"), file, QStringLiteral("-o"), out,
                                                      QStringLiteral("--format"), QStringLiteral("aiken")} +
                                          extra);
        EXPECT_EQ(result.exitCode, 1) << extra.join(' ').toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("Question 1 left out: ")));
        EXPECT_TRUE(result.err.endsWith(
            QStringLiteral("\nNo question of the test can be written as Aiken; no file was written.\n")))
            << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(CliExchange, CountsInSingularAndPlural)
{
    const QString file = makeTest(QStringLiteral("one"), QStringLiteral("multi"), QString());
    const CliResult imported =
        runAdmin({QStringLiteral("import"), file,
                  writeGift(QStringLiteral("in.gift"), "Fine? {T}\n\nBad? {=a}\n"), QStringLiteral("--skip-unfit")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("Imported 1 question as number 1.\n"));
    EXPECT_TRUE(imported.err.startsWith(QStringLiteral("Left out 1 question:\nline 3: "))) << imported.err.toStdString();
    const CliResult exported =
        runAdmin({QStringLiteral("export"), file, QStringLiteral("-o"), path(QStringLiteral("out.gift"))});
    EXPECT_EQ(exported.out, QStringLiteral("Exported 1 question.\n"));
}

class CliFormatRoundTrip : public CliExchange,
                           public ::testing::WithParamInterface<std::pair<const char *, const char *>>
{
};

// Every question of a test, without what the format does not carry.
QJsonArray Comparable(const QJsonArray &questions, bool aiken)
{
    QJsonArray out;
    for (const QJsonValue &value : questions) {
        QJsonObject question = value.toObject();
        if (aiken) {
            if (question.value(QStringLiteral("kind")).toString() != QLatin1String("multi"))
                continue;
            question.remove(QStringLiteral("reference"));
            question.remove(QStringLiteral("number"));
            // Texts go on one line.
            question.insert(QStringLiteral("question"), question.value(QStringLiteral("question"))
                                                            .toString()
                                                            .replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        }
        out.append(question);
    }
    return out;
}

TEST_P(CliFormatRoundTrip, ExportThenImportGivesTheSameQuestions)
{
    const QString format = QString::fromLatin1(GetParam().first);
    const QString type = QString::fromLatin1(GetParam().second);
    const bool aiken = format == QLatin1String("aiken");
    const QString source = makeTest(QStringLiteral("source"), type,
                                    type == QLatin1String("multi") ? QStringLiteral("cli_multi.gift")
                                                                   : QStringLiteral("cli_writein.gift"));
    // Texts with line breaks, characters special to GIFT and XML, and
    // Windows-1252 letters, added to the fixture.
    const QByteArray extra = type == QLatin1String("multi")
                                 ? QByteArray("::Ref <1> & 2\\nLine 2:: Ask \\{ \\} \\~ \\= \\# \\: \\\\ <b>&amp;</b> "
                                              "\xC3\xA9\xE2\x82\xAC\\nnext line? {=r\\=1 & <2> ~w\\~2 ~]]>3 ~w4}\n")
                                 : QByteArray("::Line 1\\nLine 2:: Ask <b>&amp;</b> \\{ \\} \\~ \\= \\# \\: \\\\ "
                                              "\xC3\xA9\xE2\x82\xAC\\nnext line? {=a\\}b & <c>}\n");
    ASSERT_EQ(runAdmin({QStringLiteral("import"), source, writeGift(QStringLiteral("extra.gift"), extra)}).exitCode, 0);

    const QString exported = path(QStringLiteral("export.") + format);
    const CliResult written = runAdmin({QStringLiteral("export"), source, QStringLiteral("-o"), exported,
                                        QStringLiteral("--format"), format, QStringLiteral("--skip-unfit")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    const QString target = makeTest(QStringLiteral("target"), type, QString());
    const CliResult imported =
        runAdmin({QStringLiteral("import"), target, exported, QStringLiteral("--format"), format});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const QJsonArray stored = listJson(source).value(QStringLiteral("questions")).toArray();
    const QJsonArray before = Comparable(stored, aiken);
    const QJsonArray after = Comparable(listJson(target).value(QStringLiteral("questions")).toArray(), aiken);
    EXPECT_GT(before.size(), 5);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(stored.last().toObject().value(QStringLiteral("question")).toString().contains(QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Formats, CliFormatRoundTrip,
                         ::testing::Values(std::pair{"gift", "multi"}, std::pair{"gift", "writein"},
                                           std::pair{"moodle", "multi"}, std::pair{"moodle", "writein"},
                                           std::pair{"aiken", "multi"}),
                         [](const auto &info) {
                             return std::string(info.param.first) + "_" + std::string(info.param.second);
                         });

} // namespace
