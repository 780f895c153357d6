#include "app/appstate.h"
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

class CliRoundTrip : public CliExchange, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(CliRoundTrip, ExportThenImportGivesTheSameQuestions)
{
    const QString type = QString::fromLatin1(GetParam());
    const QString source = makeTest(QStringLiteral("source"), type,
                                    type == QLatin1String("multi") ? QStringLiteral("cli_multi.gift")
                                                                   : QStringLiteral("cli_writein.gift"));
    // Texts with line breaks, GIFT's special characters and Windows-1252
    // letters, added to the fixture.
    const QByteArray extra =
        type == QLatin1String("multi")
            ? QByteArray("::Line 1\\nLine 2:: Ask \\{ \\} \\~ \\= \\# \\: \\\\ \xC3\xA9\xE2\x82\xAC\\nnext line? "
                         "{=r\\=1 ~w\\~2 ~w\\#3 ~w4}\n")
            : QByteArray("::Line 1\\nLine 2:: Ask \\{ \\} \\~ \\= \\# \\: \\\\ \xC3\xA9\xE2\x82\xAC\\nnext line? "
                         "{=a\\}b}\n");
    ASSERT_EQ(runAdmin({QStringLiteral("import"), source, writeGift(QStringLiteral("extra.gift"), extra)}).exitCode, 0);

    const QString gift = path(QStringLiteral("export.gift"));
    const CliResult exported = runAdmin({QStringLiteral("export"), source, QStringLiteral("-o"), gift});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QString target = makeTest(QStringLiteral("target"), type, QString());
    const CliResult imported = runAdmin({QStringLiteral("import"), target, gift});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();

    const QJsonArray before = listJson(source).value(QStringLiteral("questions")).toArray();
    const QJsonArray after = listJson(target).value(QStringLiteral("questions")).toArray();
    EXPECT_GT(before.size(), 5);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(before.last().toObject().value(QStringLiteral("question")).toString().contains(QStringLiteral("\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Types, CliRoundTrip, ::testing::Values("multi", "writein"));

} // namespace
