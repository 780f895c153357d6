#pragma once

// Shared helpers of the Tools menu tests: the real main window, the
// command-line tool run on the same files, and the text of a PDF file.

#include "tests/gui/base/mainwindowfixture.h"

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <optional>

namespace velmora::test {

struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs velmora-cli with args, giving password on standard input
// (--password-stdin is added when password is set).
inline CliRun runCli(QStringList args, const std::optional<QString> &password = std::nullopt)
{
    if (password)
        args << QStringLiteral("--password-stdin");
    QProcess cli;
    cli.start(QStringLiteral(VELMORA_CLI), args);
    if (password)
        cli.write(password->toUtf8() + '\n');
    cli.closeWriteChannel();
    EXPECT_TRUE(cli.waitForFinished(120000)) << "velmora-cli did not finish";
    return {cli.exitCode(), cli.readAllStandardOutput(), cli.readAllStandardError()};
}

// The text of a PDF file as pdftotext reads it, each page ended by a form feed.
inline QString pdfText(const QString &pdf)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(pdftotext.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// The program's main window, shown and active, for driving its menus.
class ToolsTest : public WithMainWindow<>
{
};

} // namespace velmora::test
