// Adding and storing questions at the edges: a full test refuses another
// question, and a rewrite of the record that ends the file, cut short at any
// point, leaves the file exactly as it was.

#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"
#include "database/writejournal.h"
#include "tests/support/faultyfileaccess.h"
#include "tests/support/testutil.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

QuestionRecord Numbered(int n)
{
    return testutil::WriteIn(QStringLiteral("Question %1?").arg(n), QStringLiteral("%1").arg(n));
}

TEST(QuestionOps, AFullTestRefusesAnotherQuestion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fullMessage = QStringLiteral("This test has reached the maximum allowed number of 1,000 questions.");
    const struct
    {
        const char *name;
        int stored;
        int added;
    } cases[] = {{"one more to a full test", 1000, 1}, {"two to a test with room for one", 999, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("%1.qdb").arg(c.stored));
        AppState state;
        QList<QuestionRecord> questions;
        for (int n = 1; n <= c.stored; ++n)
            questions.append(Numbered(n));
        ASSERT_TRUE(testutil::CreateTest(state, path, questions));
        ASSERT_EQ(state.recHeader.nQuesCount, c.stored);
        const QByteArray bytes = testutil::ReadFileBytes(path);
        const PositionTable index = state.lngQuesPos;

        QList<QuestionRecord> more;
        for (int n = 1; n <= c.added; ++n)
            more.append(Numbered(c.stored + n));
        const Status added = addQuestions(state, more);
        ASSERT_FALSE(added);
        EXPECT_FALSE(added.isCancelled());
        EXPECT_EQ(added.message(), fullMessage);
        EXPECT_EQ(state.recHeader.nQuesCount, c.stored);
        EXPECT_EQ(state.lngQuesPos, index);
        EXPECT_EQ(testutil::ReadFileBytes(path), bytes);

        if (c.stored == kMaxQuestions) {
            const Status reserved = reserveNewSlot(state);
            EXPECT_EQ(reserved.message(), fullMessage);
            EXPECT_EQ(state.recHeader.nQuesCount, c.stored);
        }
        ASSERT_TRUE(closeTestFile(state));
    }
}

// A progress that asks to stop, before the first question or after the last
// one prepared, ends the addition as a cancel: its own kind of Status, not a
// failure, with the test as it was.
TEST(QuestionOps, AStopAskedByTheProgressIsACancel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("stop.qdb"));
    AppState state;
    ASSERT_TRUE(testutil::CreateTest(state, path, {Numbered(1), Numbered(2)}));
    const QByteArray bytes = testutil::ReadFileBytes(path);
    for (const int stopAt : {0, 3}) {
        SCOPED_TRACE(stopAt);
        const Status added =
            addQuestions(state, {Numbered(3), Numbered(4), Numbered(5)}, nullptr,
                         [stopAt](int done, int) { return done < stopAt; });
        ASSERT_FALSE(added);
        EXPECT_TRUE(added.isCancelled());
        EXPECT_FALSE(added.isDamage());
        EXPECT_EQ(added.message(), QStringLiteral("Cancelled; nothing was written."));
        EXPECT_EQ(state.recHeader.nQuesCount, 2);
        EXPECT_EQ(testutil::ReadFileBytes(path), bytes);
    }
}

TEST(QuestionOps, RewritingTheLastRecordInPlaceFailsCleanlyAtEveryPoint)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("last.qdb"));
    const QString text = QStringLiteral("Which record ends the file?");
    {
        AppState maker;
        ASSERT_TRUE(testutil::CreateTest(maker, path,
                                         {Numbered(1), Numbered(2), testutil::WriteIn(text, QStringLiteral("this"))}));
        // The last record ends the file: no byte follows it.
        ASSERT_TRUE(ReadQuestion(maker, maker.lngQuesPos[2]));
        ASSERT_EQ(QFileInfo(path).size(), maker.lngQuesPos[2] - 1 + maker.recQuestion.info.nRecordLen - 1);
        ASSERT_TRUE(closeTestFile(maker));
    }
    const QByteArray original = testutil::ReadFileBytes(path);
    QString edited = text;
    edited.back() = QLatin1Char('!'); // same length, its last character changed

    int points = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(testing::Message() << "failure point " << n);
        ASSERT_LT(n, 60) << "the rewrite never completes";
        ASSERT_TRUE(testutil::WriteFileBytes(path, original));
        test::FaultyFileAccess files;
        AppState state;
        state.files = &files;
        ASSERT_TRUE(loadTest(state, path));
        state.nCurQues = 2;
        ASSERT_TRUE(FitsInPlace(state));
        files.arm(n);
        const Status stored = storeCurrentQuestion(state, testutil::WriteIn(edited, QStringLiteral("this")));
        files.disarm();
        if (!files.hit()) {
            ASSERT_TRUE(stored) << stored.message().toStdString();
            EXPECT_NE(testutil::ReadFileBytes(path), original);
            break;
        }
        ++points;
        EXPECT_FALSE(stored) << files.log().join(QLatin1Char('\n')).toStdString();
        // As the next load finds it, after any journal left behind is played back.
        ASSERT_TRUE(rollBackInterruptedChange(diskFileAccess(), path));
        EXPECT_EQ(testutil::ReadFileBytes(path), original) << files.log().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_GT(points, 5);
}

} // namespace
