// The single-copy guard: a later copy brings the running one to the front
// and ends; a copy that is reported but cannot be reached is told so. A test
// file the program is started with is opened as Open Test does, by this copy
// or by the copy already running, to which the file is handed over.

#include "access/passwords.h"
#include "app/gui/frmmain.h"
#include "app/gui/frmsplash.h"
#include "app/gui/programstart.h"
#include "app/gui/singlecopy.h"
#include "database/opentest.h"
#include "tests/gui/base/guitestbase.h"
#include "widgets/dialogs.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>
#include <chrono>
#include <future>
#include <optional>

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
    std::unique_ptr<QProcess> startProgram(const QStringList &arguments = {}, const QString &workingFolder = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_INSTANCE_NAME"), name);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setWorkingDirectory(workingFolder);
        process->start(QStringLiteral(VELMORA_PROGRAM), arguments);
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

    // Asks the copy answering under this test's name to come to the front and
    // to open path, as a later copy does, from another thread while this one
    // keeps answering. True when the running copy confirmed.
    bool handOver(const QString &path)
    {
        std::future<bool> done = std::async(std::launch::async, [name = name, path] {
            SingleCopyGuard later(name);
            if (!later.otherCopyRunning())
                return false;
            later.setFileToHandOver(path);
            return later.activateOther();
        });
        const bool finished = QTest::qWaitFor(
            [&done] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
        EXPECT_TRUE(finished) << "the hand-over did not end";
        return finished && done.get();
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

// What a later copy hands over reaches the running copy unchanged, whatever
// the name holds; a relative path, which the running copy would take against
// its own working folder, only brings it to the front.
TEST_F(SingleCopyTest, HandedOverFileReachesTheRunningCopy)
{
    SingleCopyGuard first(name);
    ASSERT_FALSE(first.otherCopyRunning());
    ASSERT_TRUE(first.listen());
    QSignalSpy activations(&first, &SingleCopyGuard::activationRequested);
    QSignalSpy opens(&first, &SingleCopyGuard::openRequested);

    const QString dir = m_tempDir.path();
    const struct
    {
        const char *what;
        QString handed;
        QString opened; // empty: nothing to open
    } cases[] = {
        {"no file", QString(), QString()},
        {"plain name", dir + QStringLiteral("/Biology.QDB"), dir + QStringLiteral("/Biology.QDB")},
        {"blanks and accents", dir + QStringLiteral("/Prüfung Ökologie 2.qdb"),
         dir + QStringLiteral("/Prüfung Ökologie 2.qdb")},
        {"percent sign and plus", dir + QStringLiteral("/100% sure+.QDB"), dir + QStringLiteral("/100% sure+.QDB")},
        {"line break in the name", dir + QStringLiteral("/two\nlines.QDB"), dir + QStringLiteral("/two\nlines.QDB")},
        {"relative path", QStringLiteral("Biology.QDB"), QString()},
    };
    for (const auto &c : cases) {
        activations.clear();
        opens.clear();
        EXPECT_TRUE(handOver(c.handed)) << c.what;
        processEvents();
        EXPECT_EQ(activations.size(), 1) << c.what;
        if (c.opened.isEmpty()) {
            EXPECT_TRUE(opens.isEmpty()) << c.what;
        } else {
            ASSERT_EQ(opens.size(), 1) << c.what;
            EXPECT_EQ(opens[0][0].toString(), c.opened) << c.what;
        }
    }
}

// The real program started with a file while a copy runs: it hands the
// file's absolute path over and ends without a window of its own.
TEST_F(SingleCopyTest, ProgramStartedWithAFileHandsItToTheRunningCopy)
{
    SingleCopyGuard first(name);
    ASSERT_FALSE(first.otherCopyRunning());
    ASSERT_TRUE(first.listen());
    QSignalSpy opens(&first, &SingleCopyGuard::openRequested);

    const QString file = QStringLiteral("Prüfung 1.QDB");
    std::unique_ptr<QProcess> later = startProgram({file}, m_tempDir.path());
    const bool ended = QTest::qWaitFor([&later] { return later->state() == QProcess::NotRunning; }, 10000);
    EXPECT_TRUE(ended) << "the later copy did not end";
    if (ended) {
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 0);
    }
    processEvents();
    ASSERT_EQ(opens.size(), 1);
    EXPECT_EQ(opens[0][0].toString(), QDir(m_tempDir.path()).filePath(file));
    stop(*later);
}

// The program in this process, up to its main window.
class StartFileTest : public SingleCopyTest
{
protected:
    void SetUp() override
    {
        SingleCopyTest::SetUp();
        qputenv("VELMORA_INSTANCE_NAME", name.toUtf8());
    }
    void TearDown() override
    {
        start.reset();
        qunsetenv("VELMORA_INSTANCE_NAME");
        SingleCopyTest::TearDown();
    }

    // Starts with file (none when empty) and shows the splash.
    void begin(const QString &file = QString())
    {
        start.emplace();
        start->setStartFile(file);
        ASSERT_TRUE(start->begin());
    }
    FrmMain *pressContinue()
    {
        start->splash().btnSplashOff->click();
        processEvents();
        return start->mainWindow();
    }

    static int passwordPrompts()
    {
        int count = 0;
        for (const Dialogs::Shown &s : Dialogs::shown())
            count += s.kind == Dialogs::Kind::Password ? 1 : 0;
        return count;
    }

    std::optional<ProgramStart> start;
};

// What the user sees and what is loaded, to compare two ways of opening.
struct Outcome
{
    QStringList shown; // everything but the file chooser
    int status;
    QString path;
    QString testName;
    bool editing;

    bool operator==(const Outcome &) const = default;
};

Outcome outcomeOf(FrmMain &main)
{
    // The path counts only for a loaded test: a refused file is checked
    // before anything is closed, Open Test's file choice closes first.
    const QString path = appState().hasStatus(STAT_LOADED) ? appState().strTestPath : QString();
    Outcome outcome{{}, appState().lngStatus, path, main.txtTestName->text(), main.mnuEditQues->isEnabled()};
    for (const Dialogs::Shown &s : Dialogs::shown()) {
        if (s.kind != Dialogs::Kind::OpenFile)
            outcome.shown << QStringLiteral("%1|%2|%3").arg(int(s.kind)).arg(s.text).arg(int(s.icon));
    }
    return outcome;
}

void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << "status " << o.status << ", path " << o.path.toStdString() << ", name \"" << o.testName.toStdString()
        << "\", editing " << o.editing << ", shown: " << o.shown.join(QStringLiteral(" / ")).toStdString();
}

// A file named at start goes through Open Test as the menu does, only
// without the file chooser: the same prompts, messages and result.
TEST_F(StartFileTest, FileNamedAtStartIsOpenedAsOpenTestOpensIt)
{
    const struct
    {
        const char *what;
        QString path;
        QStringList passwords;
        bool loaded;
    } cases[] = {
        {"a test and its password", copyFixture(QStringLiteral("app_sample.qdb")), {QStringLiteral("Secret1")}, true},
        {"a test and wrong passwords",
         copyFixture(QStringLiteral("app_sample.qdb"), QStringLiteral("other.QDB")),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         false},
        {"a file without the magic", copyFixture(QStringLiteral("app_notqdb.qdb")), {}, false},
        {"a damaged test", copyFixture(QStringLiteral("app_damaged.qdb")), {}, false},
        {"no such file", tempPath(QStringLiteral("gone.QDB")), {}, false},
    };
    for (const auto &c : cases) {
        Outcome byMenu;
        {
            FrmMain main;
            Dialogs::setNextFileName(c.path);
            for (const QString &p : c.passwords)
                Dialogs::setNextPassword(p);
            main.mnuOpenTest->trigger();
            byMenu = outcomeOf(main);
            main.discardTest();
        }
        appState() = AppState{};
        Dialogs::clear();

        begin(c.path);
        for (const QString &p : c.passwords)
            Dialogs::setNextPassword(p);
        FrmMain *main = pressContinue();
        ASSERT_NE(main, nullptr);
        const Outcome atStart = outcomeOf(*main);
        EXPECT_EQ(atStart, byMenu) << c.what;
        EXPECT_EQ(atStart.status == (STAT_LOADED | STAT_ADMIN), c.loaded) << c.what;
        EXPECT_EQ(passwordPrompts(), c.loaded ? 1 : int(c.passwords.size())) << c.what;

        start.reset();
        appState() = AppState{};
        Dialogs::clear();
    }
}

TEST_F(StartFileTest, RunningCopyOpensAHandedFileClosingItsTestFirst)
{
    const QString firstPath = copyFixture(QStringLiteral("app_sample.qdb"));
    const QString secondPath = copyFixture(QStringLiteral("app_sample.qdb"), QStringLiteral("Second.QDB"));
    begin();
    FrmMain *main = pressContinue();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(Dialogs::shown().isEmpty()) << "nothing opens without a file";

    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    ASSERT_TRUE(handOver(firstPath));
    processEvents();
    EXPECT_EQ(appState().strTestPath, firstPath);
    EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);

    Dialogs::clear();
    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    ASSERT_TRUE(handOver(secondPath));
    processEvents();
    EXPECT_EQ(appState().strTestPath, secondPath);
    EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);
    EXPECT_EQ(main->txtTestName->text(), QStringLiteral("Sample Test").leftJustified(40));
    EXPECT_TRUE(main->mnuEditQues->isEnabled());
    ASSERT_EQ(Dialogs::shown().size(), 1);
    // The prompt comes unasked for: it names the file it is for.
    EXPECT_EQ(Dialogs::shown()[0].text, QStringLiteral("Enter the Administrator Password for Second.QDB"));
    // The first test was written back, unchanged, and let go.
    EXPECT_EQ(fileBytes(firstPath), fileBytes(dataPath(QStringLiteral("app_sample.qdb"))));
    EXPECT_TRUE(QFile(firstPath).open(QIODevice::ReadWrite));
}

// A handed-over file that is missing or no test is refused with the message
// Open Test gives, and the test open in the running copy stays open.
TEST_F(StartFileTest, MissingOrForeignHandedFileLeavesTheOpenTestOpen)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    begin();
    FrmMain *main = pressContinue();
    ASSERT_NE(main, nullptr);
    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    ASSERT_TRUE(handOver(path));
    processEvents();
    ASSERT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);

    const QString gone = tempPath(QStringLiteral("gone.QDB"));
    const QString foreign = copyFixture(QStringLiteral("app_notqdb.qdb"));
    for (const QString &handed : {gone, foreign}) {
        // What Open Test says of the same file.
        QString expected;
        {
            AppState probe;
            expected = openTestFile(probe, handed, OpenMode::NoLock).message();
        }
        ASSERT_FALSE(expected.isEmpty());
        Dialogs::clear();
        ASSERT_TRUE(handOver(handed));
        processEvents();
        ASSERT_EQ(Dialogs::shown().size(), 1) << handed.toStdString();
        EXPECT_EQ(Dialogs::shown()[0].text, expected);
        EXPECT_EQ(Dialogs::shown()[0].icon, Dialogs::Icon::Critical);
        EXPECT_EQ(appState().strTestPath, path);
        EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);
        EXPECT_EQ(main->txtTestName->text(), QStringLiteral("Sample Test").leftJustified(40));
        EXPECT_TRUE(main->mnuEditQues->isEnabled());
    }
}

// A file handed over early waits for the main window; one handed over while
// a modal window is open waits until it has closed.
TEST_F(StartFileTest, HandedFileWaitsUntilTheMainWindowCanTakeIt)
{
    const QString path = copyFixture(QStringLiteral("app_sample.qdb"));
    begin();
    ASSERT_TRUE(handOver(path));
    processEvents();
    EXPECT_EQ(passwordPrompts(), 0) << "opened before the main window";

    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    FrmMain *main = pressContinue();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(appState().strTestPath, path);
    EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);

    const QString secondPath = copyFixture(QStringLiteral("app_sample.qdb"), QStringLiteral("Second.QDB"));
    QDialog modal(main);
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    Dialogs::clear();
    ASSERT_TRUE(handOver(secondPath));
    processEvents();
    EXPECT_EQ(passwordPrompts(), 0) << "opened over a modal window";
    EXPECT_EQ(appState().strTestPath, path);

    Dialogs::setNextPassword(QStringLiteral("Secret1"));
    modal.hide();
    processEvents();
    EXPECT_EQ(passwordPrompts(), 1);
    EXPECT_EQ(appState().strTestPath, secondPath);
    EXPECT_EQ(appState().lngStatus, STAT_LOADED | STAT_ADMIN);
}

} // namespace
} // namespace velmora::test
