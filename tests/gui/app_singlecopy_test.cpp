// The single-copy guard: a later copy brings the running one to the front
// and ends; a copy that is reported but cannot be reached is told so.

#include "app/gui/singlecopy.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <QUuid>

namespace velmora::test {
namespace {

class SingleCopyTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        name = QStringLiteral("velmora-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    }
    void TearDown() override
    {
        setApplicationTitle(QStringLiteral("Velmora"));
        GuiTest::TearDown();
    }

    QString lockPath() const { return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock")); }

    // Starts the program as a user would, with its guard under this test's name.
    std::unique_ptr<QProcess> startProgram()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(VELMORA_PROGRAM), {});
        EXPECT_TRUE(process->waitForStarted(5000));
        return process;
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    QString name;
};

TEST_F(SingleCopyTest, TheFirstCopyHoldsTheLockAndALaterOneSeesIt)
{
    SingleCopyGuard first(name);
    EXPECT_FALSE(first.otherCopyRunning());
    EXPECT_TRUE(first.listen());
    SingleCopyGuard later(name);
    EXPECT_TRUE(later.otherCopyRunning());
}

TEST_F(SingleCopyTest, LockLeftByACrashedCopyIsTakenOver)
{
    QFile stale(lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("2147480000\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();
    SingleCopyGuard guard(name);
    EXPECT_FALSE(guard.otherCopyRunning());
}

TEST_F(SingleCopyTest, UnreachableCopyIsReportedThenStartUpContinues)
{
    SingleCopyGuard first(name);
    ASSERT_FALSE(first.otherCopyRunning()); // holds the lock but does not answer
    SingleCopyGuard later(name);
    ASSERT_TRUE(later.otherCopyRunning());

    EXPECT_FALSE(ActivatePrevInstance(later));
    ASSERT_EQ(Dialogs::shown().size(), 1);
    const Dialogs::Shown &s = Dialogs::shown()[0];
    EXPECT_EQ(s.text, QStringLiteral("No previous instance."));
    EXPECT_EQ(s.title, QStringLiteral("unwanted instance"));
    EXPECT_EQ(s.icon, Dialogs::Icon::None);
    EXPECT_EQ(s.buttons, Dialogs::Buttons::Ok);
    // The copy keeps its new title for the rest of its run.
    EXPECT_EQ(applicationTitle(), QStringLiteral("unwanted instance"));
}

// Two real copies of the program.
TEST_F(SingleCopyTest, SecondProgramActivatesTheFirstAndEnds)
{
    std::unique_ptr<QProcess> first = startProgram();
    // The first copy answers once its splash is loaded.
    const bool listening = QTest::qWaitFor(
        [this] {
            QLocalSocket probe;
            probe.connectToServer(name);
            return probe.waitForConnected(100);
        },
        10000);
    ASSERT_TRUE(listening) << "the first copy never started answering";

    // A later copy asks the first to come to the front and gets its answer.
    {
        SingleCopyGuard later(name);
        ASSERT_TRUE(later.otherCopyRunning());
        EXPECT_TRUE(later.activateOther());
    }

    // The real second copy does the same and ends at once: had it shown a
    // window (the message, its splash) it would still be running.
    std::unique_ptr<QProcess> second = startProgram();
    const bool ended = second->waitForFinished(10000);
    EXPECT_TRUE(ended) << "the second copy did not end";
    if (ended) {
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
    }
    EXPECT_EQ(first->state(), QProcess::Running) << "the first copy must keep running";
    stop(*second);
    stop(*first);
}

TEST_F(SingleCopyTest, ProgramWithUnreachableCopyStartsNormally)
{
    // Another copy is reported (the lock is held here) but answers nothing:
    // the program shows its message and goes on running.
    SingleCopyGuard holder(name);
    ASSERT_FALSE(holder.otherCopyRunning());
    std::unique_ptr<QProcess> program = startProgram();
    EXPECT_FALSE(program->waitForFinished(1500)) << "the program ended instead of starting normally";
    stop(*program);
}

} // namespace
} // namespace velmora::test
