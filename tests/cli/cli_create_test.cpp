#include "clirunner.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

using namespace velmora::clitest;

namespace {

class CliCreate : public CliTest
{
protected:
    CliResult create(const QString &file, const QStringList &options, const QByteArray &passwords)
    {
        return RunCli(QStringList{QStringLiteral("create"), file, QStringLiteral("--password-stdin")} + options,
                      passwords);
    }

    static QByteArray lines(const QList<QByteArray> &entries)
    {
        QByteArray out;
        for (const QByteArray &entry : entries)
            out += entry + '\n';
        return out;
    }

    const QByteArray goodPasswords = lines({"adminpw", "adminpw", "procpw", "procpw"});
    const QStringList goodOptions{QStringLiteral("--name"),     QStringLiteral("Unit Test"), QStringLiteral("--author"),
                                  QStringLiteral("A. Teacher"), QStringLiteral("--type"),    QStringLiteral("multi")};
};

TEST_F(CliCreate, WritesAnEmptyTestThatInfoShows)
{
    const QString file = path(QStringLiteral("new"));
    const CliResult result =
        create(file,
               goodOptions + QStringList{QStringLiteral("--fixed-count"), QStringLiteral("2.5"),
                                         QStringLiteral("--proctor-scoring"), QStringLiteral("printer")},
               goodPasswords);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The save dialog's rule: a name without extension gets .QDB.
    const QString created = file + QStringLiteral(".QDB");
    const QByteArray bytes = ReadBytes(created);
    ASSERT_EQ(bytes.size(), 4884);
    EXPECT_EQ(bytes.left(4), QByteArray("XYZ\x1A"));
    EXPECT_EQ(bytes.mid(884), QByteArray(4000, '\0'));
    // Administrator password of 7 characters: code (7 + 38) * 38 = 1710.
    EXPECT_EQ(quint8(bytes[4]) | (quint8(bytes[5]) << 8), 1710);

    const CliResult info = RunCli({QStringLiteral("info"), created});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.out.contains(QStringLiteral("name: Unit Test\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("author: A. Teacher\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("created: ") + QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(info.out.contains(QStringLiteral("type: multi\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("questions: 0\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("proctor-sets-count: no\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("set-count: 2\n"))) << info.out.toStdString(); // halves to even
    EXPECT_TRUE(info.out.contains(QStringLiteral("proctor-scoring: printer\n")));
    EXPECT_TRUE(info.out.contains(QStringLiteral("last-printed: 0\n")));

    const CliResult check = RunCli({QStringLiteral("check"), created});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.out, QStringLiteral("ok\n"));

    // Both passwords open it: the Administrator for editing commands.
    EXPECT_EQ(runWith("adminpw", {QStringLiteral("list"), created}).exitCode, 0);
    EXPECT_EQ(runWith("procpw", {QStringLiteral("list"), created}).exitCode, 2);
}

struct RefusedCreate
{
    const char *name;
    QStringList options; // replaces the good options when not empty
    QList<QByteArray> passwords;
    const char *fileName;
    const char *message;
};

class CliCreateRefused : public CliCreate, public ::testing::WithParamInterface<RefusedCreate>
{
};

TEST_P(CliCreateRefused, ShowsTheWindowsMessageAndWritesNothing)
{
    const RefusedCreate &c = GetParam();
    const QString file = path(QString::fromUtf8(c.fileName));
    const CliResult result = create(file, c.options.isEmpty() ? goodOptions : c.options,
                                    c.passwords.isEmpty() ? goodPasswords : lines(c.passwords));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

const QStringList kNoName{QStringLiteral("--author"), QStringLiteral("A"), QStringLiteral("--type"),
                          QStringLiteral("multi")};

INSTANTIATE_TEST_SUITE_P(
    Checks, CliCreateRefused,
    ::testing::Values(
        RefusedCreate{"noName", kNoName, {}, "t.QDB", "A test name is required"},
        RefusedCreate{
            "noAuthor",
            {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--type"), QStringLiteral("multi")},
            {},
            "t.QDB",
            "An author's name is required"},
        RefusedCreate{"shortAdmin",
                      {},
                      {"abc", "abc", "procpw", "procpw"},
                      "t.QDB",
                      "An Administrator password of at least 4 characters must be created."},
        RefusedCreate{"adminMismatchByCase",
                      {},
                      {"adminpw", "AdminPW", "procpw", "procpw"},
                      "t.QDB",
                      "Administrator passwords do not match."},
        RefusedCreate{"noProctor",
                      {},
                      {"adminpw", "adminpw"},
                      "t.QDB",
                      "An Proctor password of at least 4 characters must be created."},
        RefusedCreate{"shortProctor",
                      {},
                      {"adminpw", "adminpw", "pw", "pw"},
                      "t.QDB",
                      "An Proctor password of at least 4 characters must be created."},
        RefusedCreate{"proctorMismatch",
                      {},
                      {"adminpw", "adminpw", "procpw", "procpx"},
                      "t.QDB",
                      "Proctor passwords do not match."},
        RefusedCreate{"longPassword",
                      {},
                      {"a-very-long-password", "a-very-long-password", "procpw", "procpw"},
                      "t.QDB",
                      "at most 15 characters"},
        RefusedCreate{"noType",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A")},
                      {},
                      "t.QDB",
                      "You must select a test type."},
        RefusedCreate{"badCount",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--type"), QStringLiteral("multi"), QStringLiteral("--fixed-count"),
                       QStringLiteral("ten")},
                      {},
                      "t.QDB",
                      "A number must be entered in the allowed number of proctor questions."},
        RefusedCreate{"nameTooLong",
                      {QStringLiteral("--name"), QString(41, QLatin1Char('n')), QStringLiteral("--author"),
                       QStringLiteral("A"), QStringLiteral("--type"), QStringLiteral("multi")},
                      {},
                      "t.QDB",
                      "at most 40 characters"},
        RefusedCreate{"unstorableName",
                      {QStringLiteral("--name"), QStringLiteral("\u4e2d\u6587"), QStringLiteral("--author"),
                       QStringLiteral("A"), QStringLiteral("--type"), QStringLiteral("multi")},
                      {},
                      "t.QDB",
                      "cannot be stored"},
        RefusedCreate{"unstorableAuthor",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"),
                       QStringLiteral("\u0416uk"), QStringLiteral("--type"), QStringLiteral("multi")},
                      {},
                      "t.QDB",
                      "cannot be stored"},
        RefusedCreate{"unstorableDescription",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--description"), QStringLiteral("Fun \U0001F600"), QStringLiteral("--type"),
                       QStringLiteral("multi")},
                      {},
                      "t.QDB",
                      "cannot be stored"},
        RefusedCreate{"unstorablePassword",
                      {},
                      {"пароль1", "пароль1", "procpw", "procpw"},
                      "t.QDB",
                      "The Administrator password contains the character \"п\" (U+043F), which cannot be stored"},
        RefusedCreate{"unstorableProctorPassword",
                      {},
                      {"adminpw", "adminpw", "pr\u20AC\u4E2D1", "pr\u20AC\u4E2D1"},
                      "t.QDB",
                      "The Proctor password contains the character \"\u4E2D\" (U+4E2D), which cannot be stored"},
        RefusedCreate{"countZero",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--type"), QStringLiteral("multi"), QStringLiteral("--fixed-count"),
                       QStringLiteral("0")},
                      {},
                      "t.QDB",
                      "The number of questions must be at least 1."},
        RefusedCreate{"countNegative",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--type"), QStringLiteral("multi"), QStringLiteral("--fixed-count"),
                       QStringLiteral("-3")},
                      {},
                      "t.QDB",
                      "The number of questions must be at least 1."},
        RefusedCreate{"countRoundingToZero",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--type"), QStringLiteral("multi"), QStringLiteral("--fixed-count"),
                       QStringLiteral("0.5")},
                      {},
                      "t.QDB",
                      "The number of questions must be at least 1."},
        RefusedCreate{"countBeyond16Bits",
                      {QStringLiteral("--name"), QStringLiteral("N"), QStringLiteral("--author"), QStringLiteral("A"),
                       QStringLiteral("--type"), QStringLiteral("multi"), QStringLiteral("--fixed-count"),
                       QStringLiteral("9e9")},
                      {},
                      "t.QDB",
                      "A number must be entered in the allowed number of proctor questions."},
        RefusedCreate{"otherExtension", {}, {}, "t.txt", "You must use the .QDB file extension"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliCreate, NeverReplacesAnExistingFile)
{
    const QString file = path(QStringLiteral("old.QDB"));
    WriteBytes(file, "precious");
    const CliResult result = create(file, goodOptions, goodPasswords);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("already exists")));
    EXPECT_EQ(ReadBytes(file), QByteArray("precious"));
}

} // namespace
