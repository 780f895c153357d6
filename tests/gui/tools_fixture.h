#pragma once

// Shared helpers of the Tools menu tests: the real main window, the
// command-line tool run on the same files, and the text of a PDF file.

#include "app/gui/frmmain.h"
#include "tests/gui/base/guitestbase.h"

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
class ToolsTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        main.emplace();
        main->setExitHandler([] {});
        showActive(&*main);
    }

    void TearDown() override
    {
        appState().files = nullptr;
        main.reset();
        GuiTest::TearDown();
    }

    // Answers the open dialog with path and the password prompts with passwords.
    static void chooseTest(const QString &path, const QStringList &passwords)
    {
        Dialogs::setNextFileName(path);
        for (const QString &password : passwords)
            Dialogs::setNextPassword(password);
    }

    static QStringList shownTexts(Dialogs::Kind kind)
    {
        QStringList texts;
        for (const Dialogs::Shown &s : Dialogs::shown()) {
            if (s.kind == kind)
                texts << s.text;
        }
        return texts;
    }

    std::optional<FrmMain> main;
};

} // namespace velmora::test
