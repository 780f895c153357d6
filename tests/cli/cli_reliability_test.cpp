// Import at every failure point of the file layer (the core calls the
// command makes, in process), and the one-writer lock against a second
// program that holds a test open or has died holding it.

#include "clirunner.h"
#include "database/gift.h"
#include "database/opentest.h"
#include "database/store.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "editor/questionbank.h"
#include "tests/support/faultyfileaccess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <iostream>

using namespace velmora;
using namespace velmora::clitest;

namespace {

// Question texts of every stored question, by slot, as the core reader sees them.
QMap<int, QString> StoredTexts(const QString &file)
{
    AppState state;
    const Status loaded = loadTest(state, file);
    EXPECT_TRUE(loaded) << loaded.message().toStdString();
    QList<StoredQuestion> questions;
    QStringList skipped;
    const Status read = readAllQuestions(state, questions, skipped);
    EXPECT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(skipped, QStringList());
    QMap<int, QString> texts;
    for (const StoredQuestion &q : questions)
        texts.insert(q.number - 1, q.record.strQuestion);
    return texts;
}

class CliReliability : public CliTest
{
};

TEST_F(CliReliability, ImportAtEveryFailurePointAddsAllOrNothing)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    // A gap at question 2, so that an import fills it and then appends.
    {
        AppState state;
        ASSERT_TRUE(loadTest(state, file));
        state.lngQuesPos[1] = 0;
        state.recHeader.nQuesCount -= 1;
        ASSERT_TRUE(closeTestFile(state));
    }
    const QByteArray original = ReadBytes(file);
    const QMap<int, QString> before = StoredTexts(file);
    const exchange::ParseResult parsed = gift::parse(QStringLiteral("Added one? {=yes ~no ~maybe ~never}\n\n"
                                                                "Added two? {T}\n\n"
                                                                "Added three? {=a ~b ~c ~d}\n"));
    ASSERT_TRUE(parsed.problems.isEmpty());
    ASSERT_EQ(parsed.questions.size(), 3);

    int points = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failure point " << n);
        ASSERT_LT(n, 200) << "the import never completes";
        WriteBytes(file, original);
        test::FaultyFileAccess files;
        AppState state;
        state.files = &files;
        files.arm(n);
        // The calls of velmora-cli import, in its order.
        Status status = openTestFile(state, file, OpenMode::LockForChange);
        const AppState loaded = state;
        QList<qint16> numbers;
        if (status) {
            EXPECT_TRUE(checkImport(state, parsed.questions).isEmpty());
            status = importQuestions(state, parsed.questions, numbers);
        }
        files.disarm();
        SCOPED_TRACE(files.log().join(QStringLiteral(" | ")).toStdString());
        const QMap<int, QString> after = StoredTexts(file);
        if (!files.hit()) {
            ASSERT_TRUE(status) << status.message().toStdString();
            EXPECT_EQ(numbers, (QList<qint16>{2, 13, 14}));
            QMap<int, QString> expected = before;
            expected.insert(1, QStringLiteral("Added one?"));
            expected.insert(12, QStringLiteral("Added two?"));
            expected.insert(13, QStringLiteral("Added three?"));
            EXPECT_EQ(after, expected);
            break;
        }
        ++points;
        ASSERT_FALSE(status) << "a failed file operation went unreported";
        EXPECT_TRUE(status.message().contains(QDir::toNativeSeparators(file))) << status.message().toStdString();
        // Nothing is added, nothing damaged; the program's state is as loaded.
        EXPECT_EQ(after, before);
        EXPECT_EQ(ReadBytes(file).left(4884), original.left(4884));
        EXPECT_EQ(state.recHeader, loaded.recHeader);
        EXPECT_EQ(state.lngQuesPos, loaded.lngQuesPos);
        EXPECT_EQ(state.lngSortedPos, loaded.lngSortedPos);
    }
    std::cout << "[ failure points ] import: " << points << '\n';
}

// Another program holding a test open: the tests' own executable in its
// lock-holding mode (see main.cpp).
class LockHolder
{
public:
    explicit LockHolder(const QString &test)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_HOLD_TEST_LOCK"), test);
        m_process.setProcessEnvironment(env);
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.start();
    }
    ~LockHolder()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool holds()
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(10000))
                return false;
        }
        return m_process.readLine().trimmed() == "locked";
    }
    // Ends the holder as a crash would: the lock file stays behind.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

TEST_F(CliReliability, TestOpenInAnotherProgramIsNeverChanged)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    const QString gift = path(QStringLiteral("in.gift"));
    WriteBytes(gift, "Locked out? {=yes ~no ~maybe ~never}\n");
    const QByteArray before = ReadBytes(file);

    LockHolder holder(file);
    ASSERT_TRUE(holder.holds());
    ASSERT_TRUE(QFile::exists(testLockPath(file)));

    // A command that changes the test is refused, told where the lock file is.
    const CliResult refused = runAdmin({QStringLiteral("import"), file, gift});
    EXPECT_EQ(refused.exitCode, 1);
    for (const QString &part : {QStringLiteral("is open elsewhere"), QDir::toNativeSeparators(file),
                                QDir::toNativeSeparators(testLockPath(file)), QStringLiteral("may be deleted")})
        EXPECT_TRUE(refused.err.contains(part)) << refused.err.toStdString();
    EXPECT_EQ(ReadBytes(file), before);

    // A random paper is made as Print Test makes it: read-only, its count not stored.
    const CliResult paper = runAdmin({QStringLiteral("paper"), file, QStringLiteral("--count"), QStringLiteral("3"),
                                      QStringLiteral("-o"), path(QStringLiteral("p.pdf"))});
    EXPECT_EQ(paper.exitCode, 0) << paper.err.toStdString();
    EXPECT_TRUE(paper.err.contains(QStringLiteral("The last printed count was not stored. The test")))
        << paper.err.toStdString();
    EXPECT_TRUE(paper.err.contains(QStringLiteral("is open elsewhere")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("p.pdf"))));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(QFile::exists(testLockPath(file))) << "the holder's lock stays";

    // Reading needs no lock.
    const CliResult info = RunCli({QStringLiteral("info"), file});
    EXPECT_EQ(info.exitCode, 0) << info.err.toStdString();
    for (const QStringList &args : {QStringList{QStringLiteral("list"), file},
                                    QStringList{QStringLiteral("key"), file, QStringLiteral("238-5")}}) {
        const CliResult read = runAdmin(args);
        EXPECT_EQ(read.exitCode, 0) << args.first().toStdString() << ": " << read.err.toStdString();
    }

    // A holder that died leaves its lock file; the next writer takes it over.
    holder.kill();
    ASSERT_TRUE(QFile::exists(testLockPath(file)));
    const CliResult imported = runAdmin({QStringLiteral("import"), file, gift});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_FALSE(QFile::exists(testLockPath(file)));
    EXPECT_EQ(StoredTexts(file).value(12), QStringLiteral("Locked out?"));
}

TEST_F(CliReliability, ReadOnlyTestIsPrintedButNotChanged)
{
    const QString file = makeTest(QStringLiteral("bank"), QStringLiteral("multi"), QStringLiteral("cli_multi.gift"));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (QFileInfo(file).isWritable())
        GTEST_SKIP() << "running with rights that ignore file permissions";
    const QByteArray before = ReadBytes(file);

    const CliResult imported =
        runAdmin({QStringLiteral("import"), file, FixturePath(QStringLiteral("cli_multi.gift"))});
    EXPECT_EQ(imported.exitCode, 1);
    EXPECT_TRUE(imported.err.contains(QStringLiteral("is read-only"))) << imported.err.toStdString();
    EXPECT_TRUE(imported.err.contains(QDir::toNativeSeparators(file)));

    // A random paper is made; its count is not stored, and the user is told so.
    const CliResult paper = runAdmin({QStringLiteral("paper"), file, QStringLiteral("--count"), QStringLiteral("3"),
                                      QStringLiteral("-o"), path(QStringLiteral("p.pdf"))});
    EXPECT_EQ(paper.exitCode, 0) << paper.err.toStdString();
    EXPECT_TRUE(paper.err.contains(QStringLiteral("The last printed count was not stored.")))
        << paper.err.toStdString();
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("p.pdf"))));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(QFile::exists(testLockPath(file)));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace
