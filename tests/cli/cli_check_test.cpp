#include "clirunner.h"
#include "database/qdbformat.h"

#include <QtEndian>
#include <functional>

using namespace velmora;
using namespace velmora::clitest;

namespace {

// Byte offsets (0-based) in a test file.
constexpr int kAdminCode = 4;
constexpr int kDate = 378;
constexpr int kOptions = 386;
constexpr int kSetNumber = 390;
constexpr int kType = 392;
constexpr int kCount = 394;
constexpr int kLastPrinted = 396;
constexpr int kIndex = 884;

template <typename T> void Put(QByteArray &bytes, qsizetype offset, T value)
{
    qToLittleEndian(value, bytes.data() + offset);
}

template <typename T> T Get(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

qint32 Position(const QByteArray &bytes, int slot)
{
    return Get<qint32>(bytes, kIndex + 4 * slot);
}

void SetPosition(QByteArray &bytes, int slot, qint32 position)
{
    Put<qint32>(bytes, kIndex + 4 * slot, position);
}

// Offset of a field of the info block of the record of slot.
qsizetype InfoField(const QByteArray &bytes, int slot, int fieldOffset)
{
    return Position(bytes, slot) - 1 + fieldOffset;
}

struct Damage
{
    const char *name;
    std::function<void(QByteArray &)> apply;
    const char *problem; // part of one reported line
};

class CliCheck : public CliTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(CliCheck, ReportsTheDamage)
{
    // The multiple-choice fixture: question 1 is multiple choice, question 3
    // True-False; the last slot used is 11 (question 12).
    const QString file = makeTest(QStringLiteral("sound"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    QByteArray bytes = ReadBytes(file);
    const CliResult sound = RunCli({QStringLiteral("check"), file});
    ASSERT_EQ(sound.exitCode, 0);
    ASSERT_EQ(sound.out, QStringLiteral("ok\n"));

    GetParam().apply(bytes);
    const QString damaged = path(QStringLiteral("damaged.QDB"));
    WriteBytes(damaged, bytes);
    const CliResult result = RunCli({QStringLiteral("check"), damaged});
    EXPECT_EQ(result.exitCode, 1) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QString::fromUtf8(GetParam().problem))) << result.out.toStdString();
    EXPECT_FALSE(result.out.contains(QStringLiteral("ok\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliCheck,
    ::testing::Values(
        Damage{"empty", [](QByteArray &b) { b.clear(); }, "magic:"},
        Damage{"wrongMagic", [](QByteArray &b) { b[3] = 0x1B; }, "magic:"},
        Damage{"headerCut", [](QByteArray &b) { b.truncate(200); }, "inside the header"},
        Damage{"indexCut", [](QByteArray &b) { b.truncate(2000); }, "inside the index table"},
        Damage{"passwordCode", [](QByteArray &b) { Put<qint16>(b, kAdminCode, 1597); }, "not a multiple of 38"},
        Damage{"passwordLength", [](QByteArray &b) { Put<qint16>(b, kAdminCode, 38 * 60); }, "outside 0 to 20"},
        Damage{"dateNaN", [](QByteArray &b) { Put<quint64>(b, kDate, 0x7FF8000000000000ull); }, "creation date"},
        Damage{"options", [](QByteArray &b) { Put<qint32>(b, kOptions, 0x10); }, "unknown bits"},
        Damage{"testType", [](QByteArray &b) { Put<qint16>(b, kType, 3); }, "test type 3"},
        Damage{"countHigh", [](QByteArray &b) { Put<qint16>(b, kCount, 13); }, "counts 13 questions but 12"},
        Damage{"countOne", [](QByteArray &b) { Put<qint16>(b, kCount, 1); },
               "index: the header counts 1 question but 12 slots are occupied"},
        Damage{"countOverLimit", [](QByteArray &b) { Put<qint16>(b, kCount, 1200); }, "outside 0 to 1000"},
        Damage{"lastPrinted", [](QByteArray &b) { Put<qint16>(b, kLastPrinted, -4); }, "negative"},
        Damage{"fixedSetNumberZero",
               [](QByteArray &b) {
                   Put<qint32>(b, kOptions, 1);
                   Put<qint16>(b, kSetNumber, 0);
               },
               "header: the set number of questions 0 is below 1"},
        Damage{"fixedSetNumberNegative",
               [](QByteArray &b) {
                   Put<qint32>(b, kOptions, 1 | 2);
                   Put<qint16>(b, kSetNumber, -7);
               },
               "set number of questions -7 is below 1"},
        Damage{"negativePosition", [](QByteArray &b) { SetPosition(b, 4, -100); }, "negative position"},
        Damage{"positionInPreamble", [](QByteArray &b) { SetPosition(b, 4, 1000); }, "lies before byte 4885"},
        Damage{"positionPastEnd", [](QByteArray &b) { SetPosition(b, 4, b.size() + 10); }, "beyond the end"},
        Damage{"sharedRecord", [](QByteArray &b) { SetPosition(b, 4, Position(b, 2)); }, "share the record"},
        Damage{"overlap", [](QByteArray &b) { SetPosition(b, 4, Position(b, 2) + 20); }, "overlaps"},
        Damage{"noKind", [](QByteArray &b) { Put<qint32>(b, InfoField(b, 0, 0), 0); }, "no single kind"},
        Damage{"twoKinds", [](QByteArray &b) { Put<qint32>(b, InfoField(b, 0, 0), 2 | 64 | 8); }, "no single kind"},
        Damage{"editedFlag", [](QByteArray &b) { Put<qint32>(b, InfoField(b, 0, 0), 2 | 32); }, "never stored"},
        Damage{"trueAndFalse", [](QByteArray &b) { Put<qint32>(b, InfoField(b, 2, 0), 64 | 8 | 16); },
               "exactly one of True"},
        Damage{"writeInInMulti", [](QByteArray &b) { Put<qint32>(b, InfoField(b, 0, 0), 4); }, "write-in question in"},
        Damage{"negativeLength", [](QByteArray &b) { Put<qint16>(b, InfoField(b, 0, 4), 10); }, "negative text length"},
        Damage{"recordLength", [](QByteArray &b) { Put<qint16>(b, InfoField(b, 0, 16), 7); }, "record length 7"},
        Damage{"textsPastEnd", [](QByteArray &b) { b.truncate(Position(b, 11) + 20); }, "beyond the end of the file"},
        Damage{"lengthsPastEnd", [](QByteArray &b) { Put<qint16>(b, InfoField(b, 11, 14), 30000); },
               "beyond the end of the file"}),
    [](const auto &info) { return std::string(info.param.name); });

// The set number counts only where the test fixes the number for proctors:
// without that option any stored value is sound, with it 1 and more are.
TEST_F(CliTest, CheckJudgesTheSetNumberOnlyWhereItApplies)
{
    const QString file = makeTest(QStringLiteral("setnum"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QByteArray sound = ReadBytes(file);
    const struct
    {
        qint32 options;
        qint16 setNumber;
    } cases[] = {{0, 0}, {0, -5}, {2, 0}, {1, 1}, {1, 12}};
    for (const auto &c : cases) {
        QByteArray bytes = sound;
        Put<qint32>(bytes, kOptions, c.options);
        Put<qint16>(bytes, kSetNumber, c.setNumber);
        WriteBytes(file, bytes);
        const CliResult result = RunCli({QStringLiteral("check"), file});
        EXPECT_EQ(result.out, QStringLiteral("ok\n")) << c.options << " " << c.setNumber;
        EXPECT_EQ(result.exitCode, 0);
    }
}

TEST_F(CliTest, CheckNamesEveryProblemOnItsOwnLine)
{
    const QString file = makeTest(QStringLiteral("two"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    QByteArray bytes = ReadBytes(file);
    Put<qint16>(bytes, kType, 9);
    SetPosition(bytes, 7, 1);
    WriteBytes(file, bytes);
    const CliResult result = RunCli({QStringLiteral("check"), file});
    EXPECT_EQ(result.exitCode, 1);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << result.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("header: ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("index: the record of question 8")));
}

TEST_F(CliTest, CheckTellsOfAChangeThatWasCutShort)
{
    const QString file = makeTest(QStringLiteral("cut"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    WriteBytes(file + QStringLiteral(".journal"), QByteArray("whatever a crash left"));
    const CliResult result = RunCli({QStringLiteral("check"), file});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.startsWith(QStringLiteral("journal: a change to the test was cut short")))
        << result.out.toStdString();
}

TEST_F(CliTest, CheckRefusesWhatIsNoFile)
{
    const CliResult folder = RunCli({QStringLiteral("check"), m_dir.path()});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.contains(QStringLiteral("is not a file")));
    const CliResult missing = RunCli({QStringLiteral("check"), path(QStringLiteral("none.QDB"))});
    EXPECT_EQ(missing.exitCode, 1);
}

TEST_F(CliTest, CheckAcceptsAQuestionlessTestWithStaleIndex)
{
    // With a question count of 0 the index is never read, so whatever it
    // holds is no problem.
    const QString file =
        makeTest(QStringLiteral("stale"), QStringLiteral("writein"), QStringLiteral("cli_writein.gift"));
    QByteArray bytes = ReadBytes(file);
    Put<qint16>(bytes, kCount, 0);
    WriteBytes(file, bytes);
    EXPECT_EQ(RunCli({QStringLiteral("check"), file}).out, QStringLiteral("ok\n"));
}

} // namespace
