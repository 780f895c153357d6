// Creating a test at every failure point of the file layer, the one-writer
// lock between two states and against another computer, and read-only tests.

#include "database/fileaccess.h"
#include "database/opentest.h"
#include "database/qdbformat.h"
#include "database/store.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "tests/support/faultyfileaccess.h"
#include "tests/support/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

using namespace velmora;

namespace {

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

class ReliabilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        existing = dir.filePath(QStringLiteral("existing.qdb"));
        AppState maker;
        ASSERT_TRUE(testutil::CreateTest(
            maker, existing,
            {testutil::MultipleChoice(QStringLiteral("One?"), QStringLiteral("1"), QStringLiteral("a"),
                                      QStringLiteral("b"), QStringLiteral("c")),
             testutil::TrueFalse(QStringLiteral("Two?"), true)}));
        ASSERT_TRUE(closeTestFile(maker));
        existingBytes = testutil::ReadFileBytes(existing);
    }

    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
    QString existing;
    QByteArray existingBytes;
};

} // namespace

TEST_F(ReliabilityTest, CreatingATestFailsCleanlyAtEveryFailurePoint)
{
    const QStringList before = entries();
    const struct
    {
        const char *name;
        QString path;
    } targets[] = {
        {"new file", dir.filePath(QStringLiteral("fresh.qdb"))},
        {"replacing an existing test", existing},
    };
    int points = 0;
    for (const auto &target : targets) {
        SCOPED_TRACE(target.name);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            ASSERT_LT(n, 50) << "the operation never completes";
            test::FaultyFileAccess files;
            AppState state;
            state.files = &files;
            const TestHeader header = testutil::MakeHeader(state);
            files.arm(n);
            const Status created = createTestFile(state, target.path, header);
            files.disarm();
            if (!files.hit()) {
                ASSERT_TRUE(created) << created.message().toStdString();
                // Written through a new file moved into place, never by opening the target.
                EXPECT_EQ(files.log().first(), QStringLiteral("create ") + QFileInfo(target.path).fileName());
                EXPECT_FALSE(files.log().join(QLatin1Char('|')).contains(QStringLiteral("open ")));
                EXPECT_EQ(testutil::ReadFileBytes(target.path).size(), qdb::kNewFileSize);
                EXPECT_EQ(state.lngStatus, STAT_CREATED | STAT_LOADED);
                if (target.path != existing)
                    QFile::remove(target.path);
                break;
            }
            ++points;
            ASSERT_FALSE(created) << files.log().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(created.message().contains(native(target.path))) << created.message().toStdString();
            EXPECT_EQ(state.lngStatus, 0);
            EXPECT_TRUE(state.strTestPath.isEmpty());
            // No half-written test and no temporary file are left; an existing test is untouched.
            EXPECT_EQ(entries(), before);
            EXPECT_EQ(testutil::ReadFileBytes(existing), existingBytes);
        }
    }
    std::cout << "[ failure points ] creating a test: " << points << '\n';
    EXPECT_GT(points, 0);
}

TEST_F(ReliabilityTest, ReadingWhatAWriteReplacesFailsBeforeAnythingIsWritten)
{
    test::FaultyFileAccess files;
    AppState state;
    state.files = &files;
    ASSERT_TRUE(loadTest(state, existing));
    state.recHeader.nLastPrintNum = 7;
    // open, then the read of the old header: the write must not go ahead without a way back.
    files.arm(2);
    const Status stored = storeHeaderAndIndex(state);
    files.disarm();
    ASSERT_TRUE(files.hit());
    EXPECT_FALSE(stored);
    EXPECT_TRUE(stored.message().contains(native(existing)));
    EXPECT_FALSE(files.log().join(QLatin1Char('|')).contains(QStringLiteral("write")));
    EXPECT_EQ(testutil::ReadFileBytes(existing), existingBytes);
}

TEST_F(ReliabilityTest, AFailedReadIsNeverTakenForADamagedFile)
{
    // The long question is the last record: reading its text ends exactly at
    // the end of the file, where a failed read and a file cut short look alike.
    const QString path = dir.filePath(QStringLiteral("long.qdb"));
    const QString longText(20000, QLatin1Char('q'));
    AppState maker;
    ASSERT_TRUE(testutil::CreateTest(
        maker, path,
        {testutil::TrueFalse(QStringLiteral("Short?"), true),
         testutil::MultipleChoice(longText, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4"), QStringLiteral("reference"))}));
    // Where the long text starts: behind the info block, the four answers and the reference.
    const qint64 longTextAt = maker.lngQuesPos[1] + qdb::kInfoSize + 4 + 9;
    ASSERT_TRUE(closeTestFile(maker));
    const QByteArray bytes = testutil::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), longTextAt - 1 + longText.size());

    // Opening the test, reading every question and finding where the next one goes.
    const auto openAndReadAll = [&](AppState &state) {
        if (Status s = openTestFile(state, path, OpenMode::NoLock); !s)
            return s;
        for (const qint32 position : state.lngQuesPos) {
            if (position <= 0)
                continue;
            if (Status s = ReadQuestion(state, position); !s)
                return s;
        }
        qint32 next = 0;
        return NextFreePosition(state, next);
    };

    const QRegularExpression failedRead(QStringLiteral("could not be used: reading at position \\d+ failed"));
    for (const bool partway : {false, true}) {
        SCOPED_TRACE(partway ? "reads fail partway" : "reads deliver nothing");
        bool longTextFailed = false;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            ASSERT_LT(n, 50) << "the reading never completes";
            test::FaultyFileAccess files;
            files.setReadsFailPartway(partway);
            AppState state;
            state.files = &files;
            files.arm(n);
            const Status read = openAndReadAll(state);
            files.disarm();
            const QString log = files.log().join(QLatin1Char('|'));
            if (read) {
                // A read that failed partway may still have delivered all that was asked for.
                EXPECT_TRUE(!files.hit() || partway) << log.toStdString();
                EXPECT_EQ(state.recQuestion.strQuestion, longText);
                if (!files.hit())
                    break;
                continue;
            }
            ASSERT_TRUE(files.hit()) << read.message().toStdString();
            const QString message = read.message();
            EXPECT_TRUE(message.contains(native(path))) << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("damaged"))) << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("not a Velmora"))) << message.toStdString();
            if (files.log().last().startsWith(QStringLiteral("read "))) {
                EXPECT_TRUE(failedRead.match(message).hasMatch())
                    << message.toStdString() << " after " << log.toStdString();
                longTextFailed = longTextFailed || message.contains(QStringLiteral("position %1 ").arg(longTextAt));
            }
            EXPECT_EQ(testutil::ReadFileBytes(path), bytes);
        }
        EXPECT_TRUE(longTextFailed) << "no failed read of the long text was seen";
    }
}

TEST_F(ReliabilityTest, OneWriterPerTest)
{
    AppState first;
    AppState second;
    lockTest(first, existing);
    ASSERT_NE(first.lock, nullptr);
    ASSERT_TRUE(loadTest(first, existing));
    EXPECT_TRUE(QFile::exists(testLockPath(existing)));
    EXPECT_FALSE(first.isReadOnly());

    // A second one that would change the test is refused; told where the
    // lock file is and when it may be deleted.
    const Status refused = lockTestForChange(second, existing);
    ASSERT_FALSE(refused);
    for (const QString &part : {native(existing), QStringLiteral("open elsewhere"), native(testLockPath(existing)),
                                QStringLiteral("may be deleted")})
        EXPECT_TRUE(refused.message().contains(part)) << refused.message().toStdString();
    EXPECT_EQ(second.lock, nullptr);

    // Loaded for printing and scoring it is read-only: the last printed count is not stored.
    lockTest(second, existing);
    EXPECT_EQ(second.lock, nullptr);
    EXPECT_EQ(second.readOnlyReason, refused.message());
    ASSERT_TRUE(loadTest(second, existing));
    second.recHeader.nLastPrintNum = 7;
    ASSERT_TRUE(closeTestFile(second));
    EXPECT_FALSE(second.isReadOnly());
    EXPECT_EQ(testutil::ReadFileBytes(existing), existingBytes);
    EXPECT_TRUE(QFile::exists(testLockPath(existing))) << "the first one's lock stays";

    // Copies of a state share its lock; closing gives it up.
    auto copy = std::make_optional<AppState>(first);
    ASSERT_TRUE(closeTestFile(first));
    EXPECT_FALSE(lockTestForChange(second, existing)) << "a copy of the state still holds the lock";
    copy.reset();
    ASSERT_TRUE(lockTestForChange(second, existing));
    unlockTest(second);
    EXPECT_FALSE(QFile::exists(testLockPath(existing)));
}

// A copy of the program on another computer that shares the folder made
// this lock an hour ago. Whether it still runs cannot be seen from here, so
// its age never makes it a lock to take over.
TEST_F(ReliabilityTest, LockFromAnotherComputerIsNeverTakenOverByItsAge)
{
    const QString lockPath = testLockPath(existing);
    const QByteArray lockBytes = "4242\nvelmora\ngrading-pc\nmachine-of-grading-pc\nboot-of-grading-pc\n";
    ASSERT_TRUE(testutil::WriteFileBytes(lockPath, lockBytes));
    {
        QFile lockFile(lockPath);
        ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    const QDateTime stamp = QFileInfo(lockPath).lastModified();

    AppState state;
    const Status refused = lockTestForChange(state, existing);
    ASSERT_FALSE(refused) << "the lock of another computer was taken over";
    for (const QString &part : {native(existing), QStringLiteral("the computer grading-pc"), native(lockPath),
                                QStringLiteral("may be deleted")})
        EXPECT_TRUE(refused.message().contains(part)) << refused.message().toStdString();
    lockTest(state, existing);
    EXPECT_EQ(state.lock, nullptr);
    EXPECT_EQ(state.readOnlyReason, refused.message());

    EXPECT_EQ(testutil::ReadFileBytes(lockPath), lockBytes);
    EXPECT_EQ(QFileInfo(lockPath).lastModified(), stamp);
    EXPECT_EQ(testutil::ReadFileBytes(existing), existingBytes);
}

TEST_F(ReliabilityTest, ReadOnlyTestIsLoadedButNeverWritten)
{
    test::FaultyFileAccess files;
    files.setReadOnly(true);
    AppState state;
    state.files = &files;
    EXPECT_FALSE(lockTestForChange(state, existing));
    lockTest(state, existing);
    ASSERT_TRUE(loadTest(state, existing));
    ASSERT_TRUE(state.isReadOnly());
    EXPECT_TRUE(state.readOnlyReason.contains(native(existing)));

    // A print changes only the last printed count; closing does not try to store it.
    state.recHeader.nLastPrintNum = 9;
    const Status stored = storeHeaderAndIndex(state);
    EXPECT_FALSE(stored);
    EXPECT_EQ(stored.message(), state.readOnlyReason);
    ASSERT_TRUE(closeTestFile(state));
    EXPECT_EQ(state.lngStatus, 0);
    EXPECT_FALSE(state.isReadOnly());
    EXPECT_EQ(state.lock, nullptr);
    EXPECT_EQ(testutil::ReadFileBytes(existing), existingBytes);
}
