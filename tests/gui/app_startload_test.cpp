// What the program loads to show its main window: none of the image format
// plugins (they come with libraries of their own and are loaded when an
// image is first read).

#include "app/gui/frmmain.h"
#include "app/gui/programstart.h"
#include "tests/gui/base/guitestbase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora::test {
namespace {

constexpr char kChildVariable[] = "VELMORA_TEST_MAIN_WINDOW_CHILD";

// Run in a process of its own by the test below: the application prepared
// as the program prepares it, then the main window made, shown and painted.
TEST(MainWindowLoads, ChildShowsTheMainWindow)
{
    if (!qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "runs as the child of MainWindowLoads.NoImageFormatPlugin";
    ProgramStart start;
    FrmMain main;
    showActive(&main);
    EXPECT_FALSE(main.grab().isNull());
}

TEST(MainWindowLoads, NoImageFormatPlugin)
{
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), logs.filePath(QStringLiteral("ld")));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MainWindowLoads.ChildShowsTheMainWindow")});
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData();

    QString loaded;
    for (const QFileInfo &file : QDir(logs.path()).entryInfoList(QDir::Files)) {
        QFile text(file.filePath());
        if (text.open(QIODevice::ReadOnly))
            loaded += QString::fromLocal8Bit(text.readAll());
    }
    if (!loaded.contains(QStringLiteral("libQt6Core")))
        GTEST_SKIP() << "the loader lists no libraries here (LD_DEBUG is glibc's)";
    EXPECT_TRUE(loaded.contains(QStringLiteral("libqoffscreen"))) << "the window was not shown off screen";
    EXPECT_FALSE(loaded.contains(QStringLiteral("/imageformats/")));
}

} // namespace
} // namespace velmora::test
