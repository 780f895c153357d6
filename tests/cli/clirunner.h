#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora::clitest {

struct CliResult
{
    int exitCode = -1; // -1 when the tool crashed or did not finish in time
    QString out;
    QString err;
};

// Runs the built velmora-cli with args, writing stdinData to its standard
// input (which is then closed). An empty environment means the tests' own.
CliResult RunCli(const QStringList &args, const QByteArray &stdinData = {},
                 const QProcessEnvironment &environment = {});

inline const QByteArray kAdminPassword = "Admin-Pass";
inline const QByteArray kProctorPassword = "proctor1";

QString FixturePath(const QString &name);
QByteArray ReadBytes(const QString &path);
void WriteBytes(const QString &path, const QByteArray &bytes);
// The text of a PDF file page by page, as pdftotext -layout reads it.
QStringList PdfPages(const QString &pdf);

// A temporary folder per test, with helpers that make test files through
// the tool itself.
class CliTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Creates the test name.QDB of type ("multi" or "writein") with the two
    // passwords above, then imports the GIFT fixture giftFixture (none when
    // empty). extra is added to the create command line.
    QString makeTest(const QString &name, const QString &type, const QString &giftFixture,
                     const QStringList &extra = {});

    // Runs a command with --password-stdin and the given password line.
    CliResult runWith(const QByteArray &password, QStringList args);
    CliResult runAdmin(const QStringList &args) { return runWith(kAdminPassword, args); }
    CliResult runProctor(const QStringList &args) { return runWith(kProctorPassword, args); }

    QTemporaryDir m_dir;
};

} // namespace velmora::clitest
