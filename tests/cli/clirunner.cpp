#include "clirunner.h"

#include <QFile>
#include <QProcess>

namespace velmora::clitest {

namespace {

constexpr int kTimeoutMs = 60000;

} // namespace

CliResult RunCli(const QStringList &args, const QByteArray &stdinData, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProgram(QStringLiteral(VELMORA_CLI));
    process.setArguments(args);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start();
    CliResult result;
    if (!process.waitForStarted(kTimeoutMs))
        return result;
    process.write(stdinData);
    process.closeWriteChannel();
    if (!process.waitForFinished(kTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

QString FixturePath(const QString &name)
{
    return QStringLiteral(VELMORA_TEST_DATA "/") + name;
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList PdfPages(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(kTimeoutMs));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString CliTest::makeTest(const QString &name, const QString &type, const QString &giftFixture,
                          const QStringList &extra)
{
    QString file = path(name + QStringLiteral(".QDB"));
    const QByteArray passwords =
        kAdminPassword + '\n' + kAdminPassword + '\n' + kProctorPassword + '\n' + kProctorPassword + '\n';
    const CliResult created =
        RunCli(QStringList{QStringLiteral("create"), file, QStringLiteral("--name"), QStringLiteral("Fixture ") + name,
                           QStringLiteral("--author"), QStringLiteral("Test Author"), QStringLiteral("--type"), type,
                           QStringLiteral("--password-stdin")} +
                   extra,
               passwords);
    EXPECT_EQ(created.exitCode, 0) << created.err.toStdString();
    if (!giftFixture.isEmpty()) {
        const CliResult imported = runAdmin({QStringLiteral("import"), file, FixturePath(giftFixture)});
        EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    }
    return file;
}

CliResult CliTest::runWith(const QByteArray &password, QStringList args)
{
    args.append(QStringLiteral("--password-stdin"));
    return RunCli(args, password + '\n');
}

} // namespace velmora::clitest
