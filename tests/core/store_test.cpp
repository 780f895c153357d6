#include "database/qdbformat.h"
#include "database/scramble.h"
#include "database/store.h"
#include "database/testfile.h"
#include "tests/support/testutil.h"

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

TEST_F(StoreTest, TrueFalseRecordCarriesOnlyReferenceAndQuestion)
{
    QuestionRecord q = testutil::TrueFalse(QStringLiteral("Water boils at 100 C."), false, QStringLiteral("ref"));
    // Answer boxes that had text when the question was switched to True/False.
    q.strAnswer = QStringLiteral("old answer");
    q.strDistract2 = QStringLiteral("xy");
    q.info.lngQuesFlags |= QUES_EDITED;
    ASSERT_TRUE(testutil::CreateTest(state, path, {q}));

    const QByteArray bytes = fileBytes();
    EXPECT_EQ(bytes.size(), 4884 + 18 + 3 + 21) << "18 + L4 + L5 bytes";
    const QuestionInfo info = qdb::decodeInfo(bytes.mid(4884, 18));
    EXPECT_EQ(info.lngQuesFlags, QUES_TRUEFALSE | QUES_FALSE) << "QUES_EDITED is never stored";
    EXPECT_EQ(info.nRecordLen, 19 + 10 + 2 + 3 + 21);
    EXPECT_EQ(state.recQuestion.info.lngQuesFlags & QUES_EDITED, 0);

    ASSERT_TRUE(ReadQuestion(state, 4885));
    EXPECT_EQ(state.recQuestion.strAnswer, QString(10, QLatin1Char(' ')));
    EXPECT_EQ(state.recQuestion.strDistract1, QString());
    EXPECT_EQ(state.recQuestion.strDistract2, QStringLiteral("  "));
    EXPECT_EQ(state.recQuestion.strReference, QStringLiteral("ref"));
    EXPECT_EQ(state.recQuestion.strQuestion, q.strQuestion);
}

TEST_F(StoreTest, OneCharacterTextsAreStoredInClear)
{
    ASSERT_TRUE(testutil::CreateTest(
        state, path,
        {testutil::MultipleChoice(QStringLiteral("?"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("D"), QStringLiteral("R"))}));
    EXPECT_EQ(fileBytes().mid(4884 + 18), QByteArray("ABCDR?"));
    ASSERT_TRUE(ReadQuestion(state, 4885));
    EXPECT_EQ(state.recQuestion.strQuestion, QStringLiteral("?"));
}

TEST_F(StoreTest, AppendedRecordsFollowTheLastOne)
{
    ASSERT_TRUE(testutil::CreateTest(state, path,
                                     {testutil::WriteIn(QStringLiteral("one"), QStringLiteral("1")),
                                      testutil::WriteIn(QStringLiteral("two"), QStringLiteral("22"))}));
    // 4885 + nRecordLen (19 + 1 + 3) + 101
    EXPECT_EQ(state.lngQuesPos[1], 4885 + 23 + 101);
    EXPECT_EQ(state.lngSortedPos[998], 4885);
    EXPECT_EQ(state.lngSortedPos[999], 5009);
    qint32 next = 0;
    ASSERT_TRUE(NextFreePosition(state, next));
    EXPECT_EQ(next, 5009 + 24 + 101);
    ASSERT_TRUE(ReadQuestion(state, 5009));
    EXPECT_EQ(state.recQuestion.strAnswer, QStringLiteral("22"));
    EXPECT_EQ(fileBytes().size(), 5009 - 1 + 18 + 2 + 3);
}

TEST_F(StoreTest, PlacementOfAChangedQuestion)
{
    // Records at 4885 (nRecordLen 60) and 5046.
    ASSERT_TRUE(testutil::CreateTest(state, path,
                                     {testutil::WriteIn(QString(41, QLatin1Char('a')), QString()),
                                      testutil::WriteIn(QStringLiteral("second"), QStringLiteral("b"))}));
    ASSERT_EQ(state.lngQuesPos[0], 4885);
    ASSERT_EQ(state.lngQuesPos[1], 5046);
    state.nCurQues = 0;
    ASSERT_TRUE(ReadQuestion(state, 4885));
    EXPECT_EQ(state.recQuestion.info.nRecordLen, 60);

    for (const auto &[recordLen, fits] : {std::pair{160, true}, std::pair{161, false}}) {
        state.recQuestion.info.nRecordLen = qint16(recordLen);
        EXPECT_EQ(FitsInPlace(state), fits) << recordLen;
    }
    qint32 next = 0;
    ASSERT_TRUE(NextFreePosition(state, next));
    EXPECT_EQ(next, 5046 + 26 + 101);

    // The record at the greatest position is rewritten in place however long it grows.
    state.nCurQues = 1;
    state.recQuestion.info.nRecordLen = 30000;
    EXPECT_TRUE(FitsInPlace(state));
    state.nCurQues = 2; // empty slot: not in the file
    EXPECT_FALSE(FitsInPlace(state));
}

TEST_F(StoreTest, RewriteInPlaceLeavesTheNextRecordIntact)
{
    ASSERT_TRUE(testutil::CreateTest(state, path,
                                     {testutil::WriteIn(QStringLiteral("first question"), QStringLiteral("ans")),
                                      testutil::WriteIn(QStringLiteral("second"), QStringLiteral("b"))}));
    QuestionRecord changed = testutil::WriteIn(QStringLiteral("first, longer question text"), QStringLiteral("x"));
    ASSERT_TRUE(testutil::SetLengths(changed));
    state.nCurQues = 0;
    state.recQuestion = changed;
    ASSERT_TRUE(FitsInPlace(state));
    ASSERT_TRUE(WriteQuestion(state, 4885));
    ASSERT_TRUE(ReadQuestion(state, 4885));
    EXPECT_EQ(state.recQuestion.strQuestion, changed.strQuestion);
    ASSERT_TRUE(ReadQuestion(state, state.lngQuesPos[1]));
    EXPECT_EQ(state.recQuestion.strQuestion, QStringLiteral("second"));
}

TEST_F(StoreTest, WriteRefusesWhatWouldCorruptTheFile)
{
    ASSERT_TRUE(testutil::CreateTest(state, path, {testutil::WriteIn(QStringLiteral("q"), QStringLiteral("a"))}));
    const QByteArray before = fileBytes();

    QuestionRecord stale = testutil::WriteIn(QStringLiteral("longer now"), QStringLiteral("a"));
    stale.info.nQuestionLen = 1; // lengths not recomputed
    stale.info.nRecordLen = 21;
    QuestionRecord unstorable = testutil::WriteIn(QStringLiteral("\u041f\u0440\u0438"), QStringLiteral("a"));
    ASSERT_TRUE(testutil::SetLengths(unstorable));
    QuestionRecord good = testutil::WriteIn(QStringLiteral("fine"), QStringLiteral("a"));
    ASSERT_TRUE(testutil::SetLengths(good));

    const struct
    {
        const char *name;
        QuestionRecord question;
        qint32 position;
        const char *message;
    } cases[] = {
        {"stale lengths", stale, 4885, "length fields"},
        {"unstorable character", unstorable, 4885, "U+041F"},
        {"position inside the index", good, 1000, "1000"},
        {"position zero", good, 0, "0"},
    };
    for (const auto &c : cases) {
        state.recQuestion = c.question;
        const quint32 rngBefore = state.rng.state();
        const Status s = WriteQuestion(state, c.position);
        ASSERT_FALSE(s) << c.name;
        EXPECT_TRUE(s.message().contains(QLatin1String(c.message))) << c.name << ": " << s.message().toStdString();
        EXPECT_EQ(state.recQuestion, c.question) << c.name;
        EXPECT_EQ(state.rng.state(), rngBefore) << c.name;
        EXPECT_EQ(fileBytes(), before) << c.name;
    }
}

TEST(StoreLengths, SixteenBitLimits)
{
    QuestionInfo info;
    ASSERT_TRUE(computeRecordLengths({1, 2, 3, 4, 5, 6}, info));
    EXPECT_EQ(info, (QuestionInfo{0, 20, 22, 25, 29, 34, 6, 40}));

    info = {};
    ASSERT_TRUE(computeRecordLengths({32748, 0, 0, 0, 0, 0}, info));
    EXPECT_EQ(info.nRecordLen, 32767);
    ASSERT_TRUE(computeRecordLengths({0, 0, 0, 0, 0, 32748}, info));
    EXPECT_EQ(info.nQuestionLen, 32748);

    const QuestionInfo kept = info;
    for (const auto &lengths :
         {std::array<qsizetype, 6>{32749, 0, 0, 0, 0, 0}, std::array<qsizetype, 6>{10000, 10000, 10000, 2749, 0, 0},
          std::array<qsizetype, 6>{0, 0, 0, 0, 0, 70000}, std::array<qsizetype, 6>{1, -1, 0, 0, 0, 0}}) {
        const Status s = computeRecordLengths(lengths, info);
        EXPECT_FALSE(s);
        EXPECT_EQ(info, kept);
    }
    const Status s = computeRecordLengths({32749, 0, 0, 0, 0, 0}, info);
    EXPECT_TRUE(s.message().contains(QStringLiteral("32749 characters"))) << s.message().toStdString();
    EXPECT_TRUE(s.message().contains(QStringLiteral("at most 32,748"))) << s.message().toStdString();

    QuestionRecord big = testutil::WriteIn(QString(20000, QLatin1Char('q')), QString(12749, QLatin1Char('a')));
    EXPECT_FALSE(checkStorable(big));
    big.strAnswer.chop(1);
    EXPECT_TRUE(checkStorable(big));
}

TEST(StoreLengths, OnlyCarriedTextsMustBeEncodable)
{
    QuestionRecord tf = testutil::TrueFalse(QStringLiteral("q"), true);
    tf.strAnswer = QStringLiteral("\u2603"); // not stored for True/False
    EXPECT_TRUE(checkStorable(tf));
    tf.strReference = QStringLiteral("\u2603");
    const Status s = checkStorable(tf);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("reference")));
}

TEST(StoreSlots, Navigation)
{
    AppState state;
    for (const int slot : {0, 1, 3, 4, 998})
        state.lngQuesPos[slot] = 5000 + slot;
    state.recHeader.nQuesCount = 5;

    const struct
    {
        void (*op)(AppState &);
        qint16 from;
        qint16 to;
    } cases[] = {
        {NextQuestion, 1, 3},    {NextQuestion, 998, 998}, {NextQuestion, 999, 999}, {NextQuestion, -1, 0},
        {PrevQuestion, 3, 1},    {PrevQuestion, 0, 0},     {PrevQuestion, 999, 998}, {PrevQuestion, -1, -1},
        {FirstQuestion, 500, 0}, {LastQuestion, 2, 998},   {FirstFreeSlot, 999, 2},
    };
    for (const auto &c : cases) {
        state.nCurQues = c.from;
        c.op(state);
        EXPECT_EQ(state.nCurQues, c.to) << c.from;
    }

    AppState empty;
    empty.nCurQues = 7;
    FirstQuestion(empty);
    LastQuestion(empty);
    EXPECT_EQ(empty.nCurQues, 7);
    FirstFreeSlot(empty);
    EXPECT_EQ(empty.nCurQues, 0);

    AppState full;
    full.lngQuesPos.fill(4885);
    full.recHeader.nQuesCount = 1000;
    full.nCurQues = 17;
    FirstFreeSlot(full);
    EXPECT_EQ(full.nCurQues, 17);
}

TEST(StoreSlots, SortAndQuestionHelpers)
{
    AppState state;
    state.lngQuesPos[3] = 7000;
    rebuildSortedPositions(state);
    EXPECT_EQ(state.lngSortedPos[999], 7000);
    EXPECT_EQ(std::count(state.lngSortedPos.begin(), state.lngSortedPos.end(), 0), 999);

    state.lngQuesPos[0] = 9000;
    state.lngQuesPos[999] = 4885;
    state.lngQuesPos[500] = 6000;
    rebuildSortedPositions(state);
    EXPECT_TRUE(std::is_sorted(state.lngSortedPos.begin(), state.lngSortedPos.end()));
    EXPECT_EQ(state.lngSortedPos[996], 4885);
    EXPECT_EQ(state.lngSortedPos[999], 9000);

    QString text = QStringLiteral("ab");
    PadSpaces(text, 3);
    PadSpaces(text, 0);
    PadSpaces(text, -4);
    EXPECT_EQ(text, QStringLiteral("ab   "));

    state.recQuestion = testutil::WriteIn(QStringLiteral("q"), QStringLiteral("a"));
    ClearQuestion(state);
    EXPECT_EQ(state.recQuestion, QuestionRecord{});
}
