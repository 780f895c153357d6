// The write journal: a change cut short is undone when the test is next
// loaded, by its only writer; a journal that never became whole is dropped,
// one that no longer matches its checksum is set aside.

#include "database/fileaccess.h"
#include "database/fileregions.h"
#include "database/testfile.h"
#include "database/testlock.h"
#include "database/writejournal.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

class WriteJournalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("journal.qdb"));
        AppState maker;
        ASSERT_TRUE(testutil::CreateTest(
            maker, path,
            {testutil::MultipleChoice(QStringLiteral("One?"), QStringLiteral("1"), QStringLiteral("a"),
                                      QStringLiteral("b"), QStringLiteral("c"))}));
        ASSERT_TRUE(closeTestFile(maker));
        original = testutil::ReadFileBytes(path);
    }

    // The test as a crash would leave it: the journal of a change written,
    // then the change itself half done (header clobbered, the file grown).
    void interruptChange()
    {
        const QList<FileRegion> old = {{5, original.mid(4, 394)}};
        ASSERT_TRUE(writeJournal(diskFileAccess(), path, original.size(), old));
        QByteArray changed = original;
        changed.replace(4, 394, QByteArray(394, '\xEE'));
        changed.append(QByteArray(300, 'x'));
        ASSERT_TRUE(testutil::WriteFileBytes(path, changed));
    }

    QTemporaryDir dir;
    QString path;
    QByteArray original;
};

TEST_F(WriteJournalTest, LoadingUndoesAnInterruptedChangeExactly)
{
    interruptChange();
    AppState state;
    const Status loaded = loadTest(state, path);
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(testutil::ReadFileBytes(path), original);
    EXPECT_FALSE(QFile::exists(writeJournalPath(path)));
    EXPECT_EQ(state.recHeader.nQuesCount, 1);
}

TEST_F(WriteJournalTest, AJournalThatIsNotWholeIsDroppedAndTheTestLeftAlone)
{
    interruptChange();
    const QByteArray changed = testutil::ReadFileBytes(path);
    QByteArray journal = testutil::ReadFileBytes(writeJournalPath(path));
    for (const qsizetype keep : {qsizetype(0), qsizetype(10), journal.size() - 1}) {
        SCOPED_TRACE(keep);
        ASSERT_TRUE(testutil::WriteFileBytes(writeJournalPath(path), journal.first(keep)));
        EXPECT_TRUE(rollBackInterruptedChange(diskFileAccess(), path));
        EXPECT_EQ(testutil::ReadFileBytes(path), changed);
        EXPECT_FALSE(QFile::exists(writeJournalPath(path)));
    }
}

TEST_F(WriteJournalTest, ADamagedJournalIsSetAsideUnplayedAndTheUserTold)
{
    interruptChange();
    const QByteArray changed = testutil::ReadFileBytes(path);
    QByteArray journal = testutil::ReadFileBytes(writeJournalPath(path));
    // One byte flipped among the saved bytes: the same size, every field
    // still readable, only the checksum tells.
    journal[journal.size() / 2] = char(journal.at(journal.size() / 2) ^ 0x20);
    ASSERT_TRUE(testutil::WriteFileBytes(writeJournalPath(path), journal));

    AppState state;
    QString notice;
    const Status loaded = loadTest(state, path, &notice);
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(testutil::ReadFileBytes(path), changed) << "the test stays as the interruption left it";
    EXPECT_FALSE(QFile::exists(writeJournalPath(path)));
    EXPECT_EQ(testutil::ReadFileBytes(damagedJournalPath(path)), journal);
    for (const QString &part : {QDir::toNativeSeparators(path), QStringLiteral("could not be undone"),
                                QDir::toNativeSeparators(damagedJournalPath(path))})
        EXPECT_TRUE(notice.contains(part)) << notice.toStdString();

    // Opened again, nothing more is undone.
    ASSERT_TRUE(loadTest(state, path, &notice));
    EXPECT_FALSE(notice.contains(QStringLiteral("could not be undone"))) << notice.toStdString();
}

TEST_F(WriteJournalTest, AReaderNeverUndoesTheChangeOfAWriterThatIsStillAtWork)
{
    interruptChange();
    const QByteArray changed = testutil::ReadFileBytes(path);
    TestLock writer(path);
    ASSERT_EQ(writer.tryLock(nullptr), TestLock::Outcome::Locked);
    AppState reader;
    const Status loaded = loadTest(reader, path);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.message().contains(QStringLiteral("open elsewhere"))) << loaded.message().toStdString();
    EXPECT_EQ(testutil::ReadFileBytes(path), changed);
    EXPECT_TRUE(QFile::exists(writeJournalPath(path)));
}

TEST_F(WriteJournalTest, TheWriterHoldingTheLockUndoesItsOwnInterruptedChange)
{
    interruptChange();
    AppState state;
    lockTest(state, path);
    ASSERT_TRUE(state.lock);
    const Status loaded = loadTest(state, path);
    ASSERT_TRUE(loaded) << loaded.message().toStdString();
    EXPECT_EQ(testutil::ReadFileBytes(path), original);
}

TEST_F(WriteJournalTest, ACompletedChangeLeavesNoJournal)
{
    AppState state;
    ASSERT_TRUE(loadTest(state, path));
    state.recHeader.nLastPrintNum = 12;
    ASSERT_TRUE(storeHeaderAndIndex(state));
    EXPECT_FALSE(QFile::exists(writeJournalPath(path)));
    EXPECT_NE(testutil::ReadFileBytes(path), original);
}

} // namespace
