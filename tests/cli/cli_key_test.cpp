#include "base/appstate.h"
#include "clirunner.h"
#include "database/store.h"
#include "database/testfile.h"
#include "papers/answerkey.h"
#include "papers/recordingsurface.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace velmora;
using namespace velmora::clitest;

namespace {

class CliKey : public CliTest
{
protected:
    void SetUp() override
    {
        m_multi = makeTest(QStringLiteral("multi"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
        m_writeIn = makeTest(QStringLiteral("writein"), QStringLiteral("writein"), QStringLiteral("cli_writein.gift"));
    }

    QJsonObject keyJson(const QString &file, const QString &serial)
    {
        const CliResult result = runProctor({QStringLiteral("key"), file, serial, QStringLiteral("--json")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }

    QString m_multi;
    QString m_writeIn;
};

// The key as the Scoring command builds it, in the form key --json prints.
QJsonObject ScoringKey(const QString &file, qint16 seed, qint16 count)
{
    AppState state;
    EXPECT_TRUE(loadTest(state, file).isOk());
    AnswerKey key;
    const RecordingSurface measure;
    EXPECT_TRUE(buildAnswerKey(state, seed, count, measure, key).isOk());
    QJsonArray questions;
    for (int k = 1; k <= key.count(); ++k) {
        const qint32 flags = key.lngPickedFlags[k];
        EXPECT_TRUE(ReadQuestion(state, state.lngQuesPos[key.nQuesPicked[k] - 1]).isOk());
        QJsonObject row{{QStringLiteral("position"), k}, {QStringLiteral("number"), key.nQuesPicked[k]}};
        if (flags & QUES_WRITEIN) {
            row.insert(QStringLiteral("kind"), QStringLiteral("writein"));
            row.insert(QStringLiteral("answer"), state.recQuestion.strAnswer);
        } else if (flags & QUES_TRUEFALSE) {
            row.insert(QStringLiteral("kind"), QStringLiteral("truefalse"));
            row.insert(QStringLiteral("letter"), (flags & QUES_TRUE) ? QStringLiteral("A") : QStringLiteral("B"));
        } else {
            row.insert(QStringLiteral("kind"), QStringLiteral("multi"));
            row.insert(QStringLiteral("letter"), QString(QChar(u'A' + key.nCorrectChoice[k] - 1)));
        }
        if (!state.recQuestion.strReference.isEmpty())
            row.insert(QStringLiteral("reference"), state.recQuestion.strReference);
        questions.append(row);
    }
    return QJsonObject{{QStringLiteral("test"), trimTrailing(state.recHeader.strTestName)},
                       {QStringLiteral("serial"), QStringLiteral("%1-%2").arg(seed).arg(count)},
                       {QStringLiteral("questions"), questions}};
}

TEST_F(CliKey, JsonEqualsTheKeyOfTheScoringCommand)
{
    struct Paper
    {
        qint16 seed;
        qint16 count;
    };
    for (const Paper paper : {Paper{238, 12}, Paper{1, 1}, Paper{9999, 7}, Paper{10000, 12}, Paper{4711, 5}}) {
        const QString serial = QStringLiteral("%1-%2").arg(paper.seed).arg(paper.count);
        EXPECT_EQ(keyJson(m_multi, serial), ScoringKey(m_multi, paper.seed, paper.count)) << serial.toStdString();
    }
    for (const Paper paper : {Paper{238, 5}, Paper{77, 3}}) {
        const QString serial = QStringLiteral("%1-%2").arg(paper.seed).arg(paper.count);
        EXPECT_EQ(keyJson(m_writeIn, serial), ScoringKey(m_writeIn, paper.seed, paper.count)) << serial.toStdString();
    }
}

TEST_F(CliKey, KeyHasEveryQuestionOnceWithItsLetter)
{
    const QJsonArray questions = keyJson(m_multi, QStringLiteral("55-12")).value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(questions.size(), 12);
    QSet<int> numbers;
    for (const auto &value : questions) {
        const QJsonObject row = value.toObject();
        numbers.insert(row.value(QStringLiteral("number")).toInt());
        const QString letter = row.value(QStringLiteral("letter")).toString();
        if (row.value(QStringLiteral("kind")).toString() == QLatin1String("truefalse"))
            EXPECT_TRUE(letter == QLatin1String("A") || letter == QLatin1String("B"));
        else
            EXPECT_TRUE(QStringLiteral("ABCD").contains(letter) && letter.size() == 1) << letter.toStdString();
    }
    EXPECT_EQ(numbers.size(), 12);
    // Question 3 ({T}) and 5 ({F}) keep their fixed letters on every paper.
    for (const auto &value : questions) {
        const QJsonObject row = value.toObject();
        const int number = row.value(QStringLiteral("number")).toInt();
        if (number == 3) {
            EXPECT_EQ(row.value(QStringLiteral("letter")).toString(), QStringLiteral("A"));
        }
        if (number == 5) {
            EXPECT_EQ(row.value(QStringLiteral("letter")).toString(), QStringLiteral("B"));
        }
    }
}

TEST_F(CliKey, SerialIsShownAsPrinted)
{
    EXPECT_EQ(keyJson(m_multi, QStringLiteral("007-3")).value(QStringLiteral("serial")).toString(),
              QStringLiteral("7-3"));
}

struct SerialCase
{
    const char *serial;
    const char *message;
};

class CliKeySerial : public CliKey, public ::testing::WithParamInterface<SerialCase>
{
};

TEST_P(CliKeySerial, RefusedWithTheScoringMessage)
{
    const CliResult result = runProctor({QStringLiteral("key"), m_multi, QString::fromLatin1(GetParam().serial)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().message))) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty());
}

const char kInvalid[] = "The serial number is invalid. Be sure to include the dash. \nExample: 238-40";
const char kTooMany[] = "The number of questions to score exceeds the number of questions in the question database.  "
                        "Check the number after the dash in the serial number for accuracy.";

INSTANTIATE_TEST_SUITE_P(Serials, CliKeySerial,
                         ::testing::Values(SerialCase{"238", kInvalid}, SerialCase{"-40", kInvalid},
                                           SerialCase{"12-", kInvalid}, SerialCase{"1-10000", kInvalid},
                                           SerialCase{"4-0", kInvalid}, SerialCase{"ab-3", kInvalid},
                                           SerialCase{"5-13", kTooMany}, SerialCase{"1-1000", kTooMany}));

TEST_F(CliKey, CsvAndTextCarryTheSameKey)
{
    const QJsonArray json = keyJson(m_writeIn, QStringLiteral("31-5")).value(QStringLiteral("questions")).toArray();
    const CliResult csv =
        runProctor({QStringLiteral("key"), m_writeIn, QStringLiteral("31-5"), QStringLiteral("--csv")});
    ASSERT_EQ(csv.exitCode, 0);
    const QStringList rows = csv.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0], QStringLiteral("position,number,kind,letter,answer,reference"));
    for (int i = 0; i < 5; ++i) {
        const QJsonObject row = json[i].toObject();
        EXPECT_TRUE(rows[i + 1].startsWith(QStringLiteral("%1,%2,writein,,%3")
                                               .arg(i + 1)
                                               .arg(row.value(QStringLiteral("number")).toInt())
                                               .arg(row.value(QStringLiteral("answer")).toString())))
            << rows[i + 1].toStdString();
    }
    const CliResult text = runProctor({QStringLiteral("key"), m_writeIn, QStringLiteral("31-5")});
    ASSERT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("Fixture writein\n31-5\n\n")));
    for (const auto &value : json)
        EXPECT_TRUE(
            text.out.contains(QStringLiteral("ANS: ") + value.toObject().value(QStringLiteral("answer")).toString()));
}

class CliGrade : public CliKey
{
protected:
    // The right answers of a paper, one character per position.
    QString rightAnswers(const QString &file, const QString &serial)
    {
        QString answers;
        for (const auto &value : keyJson(file, serial).value(QStringLiteral("questions")).toArray()) {
            const QString letter = value.toObject().value(QStringLiteral("letter")).toString();
            answers += letter.isEmpty() ? QStringLiteral("-") : letter;
        }
        return answers;
    }

    QJsonObject gradeJson(const QString &serial, const QString &answers)
    {
        const CliResult result =
            runProctor({QStringLiteral("grade"), m_multi, serial, answers, QStringLiteral("--json")});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).object();
    }
};

TEST_F(CliGrade, ScoresTheLetterQuestions)
{
    const QString serial = QStringLiteral("238-12");
    const QString right = rightAnswers(m_multi, serial);
    ASSERT_EQ(right.size(), 12);

    QJsonObject all = gradeJson(serial, right.toLower());
    EXPECT_EQ(all.value(QStringLiteral("right")).toInt(), 12);
    EXPECT_EQ(all.value(QStringLiteral("total")).toInt(), 12);

    // One wrong letter and one unanswered position.
    QString two = right;
    two[0] = right[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    two[5] = QLatin1Char('-');
    const QJsonObject graded = gradeJson(serial, two);
    EXPECT_EQ(graded.value(QStringLiteral("right")).toInt(), 10);
    const QJsonArray positions = graded.value(QStringLiteral("positions")).toArray();
    const QJsonArray key = keyJson(m_multi, serial).value(QStringLiteral("questions")).toArray();
    ASSERT_EQ(positions.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const QJsonObject position = positions[i].toObject();
        // Lined up by question number with the key of the paper.
        EXPECT_EQ(position.value(QStringLiteral("number")), key[i].toObject().value(QStringLiteral("number")));
        EXPECT_EQ(position.value(QStringLiteral("correct")).toString(), QString(right[i]));
        EXPECT_EQ(position.value(QStringLiteral("right")).toBool(), i != 0 && i != 5) << i;
    }
    EXPECT_TRUE(positions[5].toObject().value(QStringLiteral("given")).isNull());

    const CliResult text = runProctor({QStringLiteral("grade"), m_multi, serial, two});
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("Score: 10/12\n"))) << text.out.toStdString();
}

// Every command's JSON names its keys in one order, the one they are written
// in: what names a thing first, its details after (as scan --json does).
TEST_F(CliGrade, JsonKeysComeInTheOrderTheyAreWritten)
{
    const QString serial = QStringLiteral("238-12");
    const QString answers = rightAnswers(m_multi, serial);
    const struct
    {
        const char *name;
        QStringList args;
        bool admin;
        QStringList keys; // the first keys of the text, in order
    } cases[] = {
        {"key", {QStringLiteral("key"), m_multi, serial, QStringLiteral("--json")}, false,
         {QStringLiteral("test"), QStringLiteral("serial"), QStringLiteral("questions"), QStringLiteral("position"),
          QStringLiteral("number"), QStringLiteral("kind"), QStringLiteral("letter")}},
        {"key, write-in", {QStringLiteral("key"), m_writeIn, QStringLiteral("31-5"), QStringLiteral("--json")}, false,
         {QStringLiteral("test"), QStringLiteral("serial"), QStringLiteral("questions"), QStringLiteral("position"),
          QStringLiteral("number"), QStringLiteral("kind"), QStringLiteral("answer")}},
        {"grade", {QStringLiteral("grade"), m_multi, serial, answers, QStringLiteral("--json")}, false,
         {QStringLiteral("test"), QStringLiteral("serial"), QStringLiteral("right"), QStringLiteral("total"),
          QStringLiteral("positions"), QStringLiteral("position"), QStringLiteral("number"), QStringLiteral("kind"),
          QStringLiteral("given"), QStringLiteral("correct"), QStringLiteral("right")}},
        {"list", {QStringLiteral("list"), m_multi, QStringLiteral("--json")}, true,
         {QStringLiteral("test"), QStringLiteral("questions"), QStringLiteral("number"), QStringLiteral("kind"),
          QStringLiteral("question"), QStringLiteral("answer"), QStringLiteral("wrong")}},
    };
    static const QRegularExpression key(QStringLiteral("\"([a-z_]+)\":"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = c.admin ? runAdmin(c.args) : runProctor(c.args);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        QStringList keys;
        for (auto match = key.globalMatch(result.out); match.hasNext() && keys.size() < c.keys.size();)
            keys.append(match.next().captured(1));
        EXPECT_EQ(keys.join(QLatin1Char(',')).toStdString(), c.keys.join(QLatin1Char(',')).toStdString());
    }
}

TEST_F(CliGrade, WriteInPositionsAreNotCounted)
{
    const QString serial = QStringLiteral("5-5");
    const CliResult result =
        runProctor({QStringLiteral("grade"), m_writeIn, serial, QStringLiteral("-----"), QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject graded = QJsonDocument::fromJson(result.out.toUtf8()).object();
    EXPECT_EQ(graded.value(QStringLiteral("total")).toInt(), 0);
    EXPECT_EQ(graded.value(QStringLiteral("right")).toInt(), 0);
}

struct BadAnswers
{
    const char *name;
    bool writeIn;
    const char *answers;
    const char *message;
};

class CliGradeRefused : public CliGrade, public ::testing::WithParamInterface<BadAnswers>
{
};

TEST_P(CliGradeRefused, SaysWhatIsWrong)
{
    const BadAnswers &c = GetParam();
    const QString file = c.writeIn ? m_writeIn : m_multi;
    QString answers = QString::fromLatin1(c.answers);
    if (answers == QLatin1String("RIGHT-THEN-E"))
        answers = rightAnswers(m_multi, QStringLiteral("238-4")).left(3) + QLatin1Char('E');
    const CliResult result = runProctor({QStringLiteral("grade"), file, QStringLiteral("238-4"), answers});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CliGradeRefused,
    ::testing::Values(BadAnswers{"tooShort", false, "ABC", "have 3 characters, but the paper has 4 questions"},
                      BadAnswers{"tooLong", false, "ABCDA", "have 5 characters, but the paper has 4 questions"},
                      BadAnswers{"oneCharacter", false, "A", "have 1 character, but the paper has 4 questions"},
                      BadAnswers{"letterE", false, "RIGHT-THEN-E", "Position 4 holds \"E\""},
                      BadAnswers{"letterForWriteIn", true, "--a-", "Position 3 holds \"a\""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
