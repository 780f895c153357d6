// Two copies of the program on one test: one holds the lock and changes the
// test (questions grow, move, reuse the space others left, are deleted and
// added), the other has it open read-only and must always read what is on
// disk now, never an old text and never damage that is not there.

#include "database/filecheck.h"
#include "database/freshread.h"
#include "database/opentest.h"
#include "database/qdbformat.h"
#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"
#include "database/writejournal.h"
#include "tests/support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

using namespace velmora;

namespace {

QuestionRecord Question(const QString &text)
{
    return testutil::MultipleChoice(text, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                    QStringLiteral("d"));
}

class FreshReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("shared.qdb"));
        AppState maker;
        QList<QuestionRecord> questions;
        for (int slot = 0; slot < 5; ++slot) {
            expected.insert(slot, QStringLiteral("Question %1, first text").arg(slot + 1));
            questions.append(Question(expected.value(slot)));
        }
        ASSERT_TRUE(testutil::CreateTest(maker, path, questions));
        ASSERT_TRUE(closeTestFile(maker));
        ASSERT_TRUE(openTestFile(writer, path, OpenMode::LockForChange));
        ASSERT_TRUE(openTestFile(reader, path, OpenMode::Lock));
        ASSERT_TRUE(reader.isReadOnly()) << "the writer holds the lock";
        ASSERT_TRUE(reader.sharedReading);
    }

    void TearDown() override
    {
        unloadTest(reader);
        (void)closeTestFile(writer);
    }

    void edit(int slot, const QString &text)
    {
        writer.nCurQues = qint16(slot);
        const Status stored = storeCurrentQuestion(writer, Question(text));
        ASSERT_TRUE(stored) << stored.message().toStdString();
        expected.insert(slot, text);
    }

    void remove(int slot)
    {
        writer.nCurQues = qint16(slot);
        ASSERT_TRUE(removeCurrentQuestion(writer));
        expected.remove(slot);
    }

    // Every question of state's index, as readSlot gives it.
    static Status readAll(AppState &state, QMap<int, QString> &texts)
    {
        texts.clear();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (state.lngQuesPos[slot] <= 0)
                continue;
            if (Status s = readSlot(state, slot); !s)
                return s;
            texts.insert(slot, trimTrailing(state.recQuestion.strQuestion));
        }
        return Status::ok();
    }

    QTemporaryDir dir;
    QString path;
    AppState writer;
    AppState reader;
    QMap<int, QString> expected;
};

TEST_F(FreshReadTest, ReadOnlyCopyReadsTheCurrentTextThroughGrowMoveReuseDelete)
{
    const QString moved = QStringLiteral("Question 3 has grown far beyond the room it had, ") + QString(300, QLatin1Char('x'));
    const qint32 oldThird = reader.lngQuesPos[2];
    const struct
    {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"question 3 grows and moves to the end", [&] { edit(2, moved); }},
        {"question 2 grows into the space question 3 left",
         [&] {
             // Reaching 40 bytes into where question 3's record began.
             const qint32 room = oldThird - writer.lngQuesPos[1];
             edit(1, QStringLiteral("Question 2 grown ") + QString(room + 40 - 22 - 17, QLatin1Char('y')));
         }},
        {"question 4 is deleted", [&] { remove(3); }},
        {"a new question takes slot 4 at the end",
         [&] {
             ASSERT_TRUE(testutil::AddQuestion(writer, Question(QStringLiteral("A new fourth question"))));
             ASSERT_EQ(writer.nCurQues, 3);
             expected.insert(3, QStringLiteral("A new fourth question"));
         }},
        {"question 5 shrinks in place, question 1 is deleted",
         [&] {
             edit(4, QStringLiteral("Q5"));
             remove(0);
         }},
        {"question 2 shrinks, question 3 moves back into the freed space",
         [&] {
             edit(1, QStringLiteral("Question 2 short again"));
             edit(2, QStringLiteral("Question 3 short again"));
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        const AppState before = reader;
        step.change();
        ASSERT_FALSE(HasFatalFailure());

        // Read straight from the index loaded before the change: whatever
        // the old entries lead to, no damage is reported.
        AppState stale = before;
        QMap<int, QString> texts;
        const Status direct = readAll(stale, texts);
        EXPECT_FALSE(direct.isDamage()) << direct.message().toStdString();

        // As Print Test, Reprint and Scoring read: the current text of every question.
        const Status read = readConsistently(reader, [&] { return readAll(reader, texts); });
        ASSERT_TRUE(read) << read.message().toStdString();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(reader.recHeader.nQuesCount, expected.size());
    }
}

TEST_F(FreshReadTest, DamageIsReportedOnlyWhenAFreshReadStillShowsIt)
{
    // The read-only copy's index still leads to question 3's old record,
    // which question 2 has since grown over: read as it stands, that is a
    // damaged record.
    const qint32 oldPosition = reader.lngQuesPos[2];
    edit(2, QStringLiteral("Question 3 moved ") + QString(300, QLatin1Char('x')));
    const qint32 room = oldPosition - writer.lngQuesPos[1];
    edit(1, QStringLiteral("Question 2 grown ") + QString(room + 40 - 22 - 17, QLatin1Char('y')));
    AppState unaware = reader;
    unaware.sharedReading = false;
    ASSERT_TRUE(ReadQuestion(unaware, oldPosition).isDamage()) << "the fixture must reach the stale record";

    const Status read = readSlot(reader, 2);
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(trimTrailing(reader.recQuestion.strQuestion), expected.value(2));
    EXPECT_EQ(reader.lngQuesPos, writer.lngQuesPos) << "header and index were read again";

    // Damage that is on disk is still reported, naming the question.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(writer.lngQuesPos[4] - 1 + 16)); // nRecordLen
    ASSERT_EQ(file.write(QByteArray("\xff\x7f", 2)), 2);
    file.close();
    const Status damaged = readSlot(reader, 4);
    EXPECT_TRUE(damaged.isDamage());
    EXPECT_TRUE(damaged.message().contains(QStringLiteral("Question 5 cannot be read."))) << damaged.message().toStdString();
}

TEST_F(FreshReadTest, ChangeUnderWayIsWaitedForThenNamed)
{
    // A journal beside the test while the writer holds the lock: a change is
    // under way there. No copy without the lock may read or undo it.
    const QByteArray journal = "a change under way";
    const QString journalPath = writeJournalPath(path);
    ASSERT_TRUE(testutil::WriteFileBytes(journalPath, journal));
    const QByteArray testBytes = testutil::ReadFileBytes(path);

    const struct
    {
        const char *name;
        OpenMode mode;
    } readers[] = {{"read-only copy", OpenMode::Lock}, {"command that only reads", OpenMode::NoLock}};
    for (const auto &r : readers) {
        SCOPED_TRACE(r.name);
        AppState copy;
        const Status opened = openTestFile(copy, path, r.mode);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.message(), testBeingChangedMessage(path));
        EXPECT_TRUE(opened.message().contains(QDir::toNativeSeparators(path)));
    }
    const Status refreshed = refreshTest(reader);
    EXPECT_EQ(refreshed.message(), testBeingChangedMessage(path));
    EXPECT_EQ(testutil::ReadFileBytes(journalPath), journal) << "the journal is the writer's";
    EXPECT_EQ(testutil::ReadFileBytes(path), testBytes);

    // Once the change is complete, reading goes on.
    edit(0, QStringLiteral("Question 1 changed meanwhile"));
    std::thread completes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QFile::remove(journalPath);
    });
    QMap<int, QString> texts;
    const Status read = readConsistently(reader, [&] { return readAll(reader, texts); });
    completes.join();
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(texts, expected);
}

TEST_F(FreshReadTest, CheckWaitsForAChangeUnderWayElsewhere)
{
    // The writer holds the lock and its journal lies beside the test: the
    // check must not call that a change cut short, nor judge the file half
    // way through it.
    const QString journalPath = writeJournalPath(path);
    ASSERT_TRUE(testutil::WriteFileBytes(journalPath, "a change under way"));
    QStringList problems{QStringLiteral("left as it was")};
    const Status busy = checkTestFileAt(path, problems);
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.message(), testBeingChangedMessage(path));
    EXPECT_EQ(problems, QStringList{QStringLiteral("left as it was")});

    // Once the change is complete, the check goes on and finds the test sound.
    edit(2, QStringLiteral("Question 3, grown meanwhile to a much longer text than it had"));
    std::thread completes([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        QFile::remove(journalPath);
    });
    const Status checked = checkTestFileAt(path, problems);
    completes.join();
    ASSERT_TRUE(checked) << checked.message().toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

TEST_F(FreshReadTest, ChangeWhileReadingIsReadAgain)
{
    int runs = 0;
    QMap<int, QString> texts;
    const Status read = readConsistently(reader, [&] {
        ++runs;
        const Status first = readAll(reader, texts);
        if (runs == 1)
            edit(2, QStringLiteral("Question 3, changed while it was read ") + QString(200, QLatin1Char('z')));
        return first;
    });
    ASSERT_TRUE(read) << read.message().toStdString();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(texts, expected);
}

} // namespace
