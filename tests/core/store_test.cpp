#include "database/qdbformat.h"
#include "database/scramble.h"
#include "database/store.h"
#include "database/testfile.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("store.qdb"));
    }

    QByteArray fileBytes() const { return testutil::ReadFileBytes(path); }

    QTemporaryDir dir;
    QString path;
    AppState state;
};

} // namespace

TEST_F(StoreTest, FirstRecordGoesTo4885ScrambledWithItsPosition)
{
    ASSERT_TRUE(testutil::CreateTest(state, path, {testutil::WriteIn(QStringLiteral("abc"), QStringLiteral("x"))}));
    EXPECT_EQ(state.lngQuesPos[0], 4885);
    EXPECT_EQ(state.recHeader.nQuesCount, 1);

    const QByteArray bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 4884 + 18 + 1 + 3);
    const QuestionInfo info = qdb::decodeInfo(bytes.mid(4884, 18));
    EXPECT_EQ(info.lngQuesFlags, QUES_WRITEIN);
    EXPECT_EQ(info.nAnswerEnd, 20);
    EXPECT_EQ(info.nReferenceEnd, 20);
    EXPECT_EQ(info.nQuestionLen, 3);
    EXPECT_EQ(info.nRecordLen, 23);
    // Answer "x" (one character, in clear), empty reference, question "abc" -> 55 5A 5B.
    EXPECT_EQ(bytes.mid(4884 + 18), QByteArray("x\x55\x5A\x5B"));
    // The header and index were written with the record.
    EXPECT_EQ(qFromLittleEndian<qint16>(bytes.constData() + 394), 1);
    EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 884), 4885);
}

TEST_F(StoreTest, WrittenQuestionReadsBackAndStaysScrambledInMemory)
{
    const QuestionRecord q = testutil::MultipleChoice(
        QStringLiteral("Which is the largest planet?"), QStringLiteral("Jupiter"), QStringLiteral("Mars"),
        QStringLiteral("Venus"), QStringLiteral("Caf\u00e9 \u20ac"), QStringLiteral("Astronomy, ch. 2"));
    ASSERT_TRUE(testutil::CreateTest(state, path, {q}));
    EXPECT_NE(state.recQuestion.strQuestion, q.strQuestion) << "texts stay scrambled after the write";
    EXPECT_EQ(state.recQuestion.strQuestion.size(), q.strQuestion.size());

    ASSERT_TRUE(ReadQuestion(state, 4885));
    EXPECT_EQ(state.recQuestion.strQuestion, q.strQuestion);
    EXPECT_EQ(state.recQuestion.strAnswer, q.strAnswer);
    EXPECT_EQ(state.recQuestion.strDistract1, q.strDistract1);
    EXPECT_EQ(state.recQuestion.strDistract2, q.strDistract2);
    EXPECT_EQ(state.recQuestion.strDistract3, q.strDistract3);
    EXPECT_EQ(state.recQuestion.strReference, q.strReference);
    EXPECT_EQ(state.recQuestion.info.lngQuesFlags, QUES_MULTI);
}
