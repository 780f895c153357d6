#include "clirunner.h"

using namespace velmora::clitest;

namespace {

const QString kAdminRefused = QStringLiteral("You must provide a correct Administrator Password.");
const QString kAccessRefused = QStringLiteral("A valid Administrator OR Proctor password must be supplied.");

class CliAccess : public CliTest
{
protected:
    void SetUp() override
    {
        m_file = makeTest(QStringLiteral("access"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    }

    QString m_file;
};

struct AccessCase
{
    const char *name;
    QStringList command; // FILE is inserted after the command name
    QByteArray password;
    int exitCode;
    const char *message; // on standard error; empty for none
};

class CliAccessLevels : public CliAccess, public ::testing::WithParamInterface<AccessCase>
{
};

TEST_P(CliAccessLevels, GrantOrRefuse)
{
    const AccessCase &c = GetParam();
    QStringList args = c.command;
    args.insert(1, m_file);
    if (const qsizetype out = args.indexOf(QStringLiteral("OUT")); out >= 0)
        args.replace(out, path(QStringLiteral("out")));
    const CliResult result = runWith(c.password, args);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
    if (*c.message) {
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.message))) << result.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliAccessLevels,
    ::testing::Values(
        AccessCase{
            "listExtraArgument", {QStringLiteral("list"), QStringLiteral("OUT")}, kAdminPassword, 1,
            "Expected 1 argument, got 2."},
        AccessCase{"listAdminOk", {QStringLiteral("list")}, kAdminPassword, 0, ""},
        AccessCase{"listProctor",
                   {QStringLiteral("list")},
                   kProctorPassword,
                   2,
                   "You must provide a correct Administrator Password."},
        AccessCase{"exportProctor",
                   {QStringLiteral("export"), QStringLiteral("-o"), QStringLiteral("OUT")},
                   kProctorPassword,
                   2,
                   "You must provide a correct Administrator Password."},
        AccessCase{"importProctor",
                   {QStringLiteral("import"), QStringLiteral("OUT")},
                   kProctorPassword,
                   2,
                   "You must provide a correct Administrator Password."},
        AccessCase{"keyProctor", {QStringLiteral("key"), QStringLiteral("5-3")}, kProctorPassword, 0, ""},
        AccessCase{"keyAdmin", {QStringLiteral("key"), QStringLiteral("5-3")}, kAdminPassword, 0, ""},
        AccessCase{"keyWrong",
                   {QStringLiteral("key"), QStringLiteral("5-3")},
                   "proctor",
                   2,
                   "A valid Administrator OR Proctor password must be supplied."},
        AccessCase{"keyCaseDiffers",
                   {QStringLiteral("key"), QStringLiteral("5-3")},
                   "PROCTOR1",
                   2,
                   "A valid Administrator OR Proctor password must be supplied."},
        AccessCase{"keyTrailingBlank",
                   {QStringLiteral("key"), QStringLiteral("5-3")},
                   "proctor1 ",
                   2,
                   "A valid Administrator OR Proctor password must be supplied."},
        AccessCase{"gradeWrong",
                   {QStringLiteral("grade"), QStringLiteral("5-1"), QStringLiteral("A")},
                   "",
                   2,
                   "A valid Administrator OR Proctor password must be supplied."},
        AccessCase{"paperWrong",
                   {QStringLiteral("paper"), QStringLiteral("5-1"), QStringLiteral("-o"), QStringLiteral("OUT")},
                   "nope",
                   2,
                   "A valid Administrator OR Proctor password must be supplied."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CliAccess, OneWrongLineOnStandardInputEndsTheCheck)
{
    // The right password on the second line is not read.
    const CliResult result =
        RunCli({QStringLiteral("key"), m_file, QStringLiteral("5-3"), QStringLiteral("--password-stdin")},
               "wrong\n" + kProctorPassword + '\n');
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(kAccessRefused));
    EXPECT_TRUE(result.out.isEmpty());
}

TEST_F(CliAccess, WithoutTerminalOrStdinOptionNoPasswordIsTaken)
{
    // Standard input is a pipe here, not a terminal: the password is not
    // asked and not read from it.
    const CliResult result = RunCli({QStringLiteral("list"), m_file}, kAdminPassword + '\n');
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("--password-stdin")));
    EXPECT_TRUE(result.err.contains(kAdminRefused));
}

TEST_F(CliAccess, NoCommandTakesAPasswordOption)
{
    const CliResult result = RunCli({QStringLiteral("key"), m_file, QStringLiteral("5-3"), QStringLiteral("--password"),
                                     QString::fromLatin1(kProctorPassword)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("password")));
}

TEST_F(CliAccess, InfoAndCheckNeedNoPassword)
{
    EXPECT_EQ(RunCli({QStringLiteral("info"), m_file}).exitCode, 0);
    EXPECT_EQ(RunCli({QStringLiteral("check"), m_file}).exitCode, 0);
}

TEST(CliUsage, EveryCommandHasHelp)
{
    for (const char *command : {"info", "check", "list", "key", "paper", "grade", "export", "import", "create"}) {
        const CliResult result = RunCli({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0) << command;
        EXPECT_TRUE(result.out.startsWith(QStringLiteral("Usage: velmora-cli ") + QString::fromLatin1(command)))
            << result.out.toStdString();
    }
    const CliResult overview = RunCli({QStringLiteral("--help")});
    EXPECT_EQ(overview.exitCode, 0);
    EXPECT_TRUE(overview.out.contains(QStringLiteral("grade")));
    EXPECT_EQ(RunCli({QStringLiteral("frobnicate")}).exitCode, 1);
    EXPECT_EQ(RunCli({}).exitCode, 1);
}

TEST(CliUsage, RefusesMissingAndForeignFiles)
{
    QTemporaryDir dir;
    const QString notQdb = dir.filePath(QStringLiteral("notes.QDB"));
    WriteBytes(notQdb, "XYZ\x1B plus some more bytes");
    const CliResult foreign = RunCli({QStringLiteral("info"), notQdb});
    EXPECT_EQ(foreign.exitCode, 1);
    EXPECT_TRUE(foreign.err.contains(QStringLiteral("is not a Velmora .QDB file."))) << foreign.err.toStdString();
    const CliResult missing = RunCli({QStringLiteral("info"), dir.filePath(QStringLiteral("missing.QDB"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
}

} // namespace
