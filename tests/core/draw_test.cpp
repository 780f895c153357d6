#include "base/rng.h"
#include "database/store.h"
#include "database/testfile.h"
#include "papers/draw.h"
#include "papers/serial.h"
#include "tests/support/testutil.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace velmora;

namespace {

struct Drawn
{
    qint16 number;
    std::array<qint16, 5> order;
    QString question;
    bool operator==(const Drawn &) const = default;
};

std::vector<Drawn> draw(AppState &state, qint16 seed, qint16 count, Status *status = nullptr)
{
    std::vector<Drawn> out;
    const Status s = SelectQuestions(state, seed, count, [&](const DrawnQuestion &d, const QuestionRecord &q) {
        EXPECT_EQ(d.position, int(out.size()) + 1);
        out.push_back({d.number, d.nChoiceOrder, q.strQuestion});
        return Status::ok();
    });
    if (status)
        *status = s;
    else
        EXPECT_TRUE(s) << s.message().toStdString();
    return out;
}

std::vector<qint16> numbers(const std::vector<Drawn> &drawn)
{
    std::vector<qint16> out;
    out.reserve(drawn.size());
    for (const Drawn &d : drawn)
        out.push_back(d.number);
    return out;
}

class DrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("draw.qdb"));
    }

    // A test of n questions; every third is True/False, the others multiple choice.
    void makeTest(int n)
    {
        QList<QuestionRecord> questions;
        for (int i = 1; i <= n; ++i) {
            const QString text = QStringLiteral("Question %1").arg(i);
            questions.append(i % 3 == 0 ? testutil::TrueFalse(text, i % 2 == 0)
                                        : testutil::MultipleChoice(text, QStringLiteral("right"), QStringLiteral("w1"),
                                                                   QStringLiteral("w2"), QStringLiteral("w3")));
        }
        ASSERT_TRUE(testutil::CreateTest(state, path, questions));
    }

    QTemporaryDir dir;
    QString path;
    AppState state;
};

} // namespace

TEST_F(DrawTest, CandidatesFollowTheGeneratorVector)
{
    // One True/False record named by every slot: every candidate is accepted
    // unless already picked, and True/False consumes no further values.
    ASSERT_TRUE(testutil::CreateTest(state, path, {testutil::TrueFalse(QStringLiteral("tf"), true)}));
    state.lngQuesPos.fill(4885);
    EXPECT_EQ(numbers(draw(state, 238, 10)), (std::vector<qint16>{781, 117, 277, 234, 242, 22, 953, 284, 110, 615}));
}

TEST_F(DrawTest, ChoiceOrdersConsumeValuesBetweenCandidates)
{
    ASSERT_TRUE(
        testutil::CreateTest(state, path,
                             {testutil::MultipleChoice(QStringLiteral("mc"), QStringLiteral("a"), QStringLiteral("b"),
                                                       QStringLiteral("c"), QStringLiteral("d"))}));
    state.lngQuesPos.fill(4885);
    const std::vector<Drawn> drawn = draw(state, 238, 5);

    // Model of the sequence: a candidate, then draws of 1..4 until four distinct.
    Rng rng;
    rng.reset();
    rng.reseed(238);
    std::vector<qint16> picked;
    for (const Drawn &d : drawn) {
        qint16 q = 0;
        do {
            q = qint16(rng.draw(1000));
        } while (std::find(picked.begin(), picked.end(), q) != picked.end());
        picked.push_back(q);
        EXPECT_EQ(d.number, q);
        std::vector<qint16> order;
        while (order.size() < 4) {
            const auto c = qint16(rng.draw(4));
            if (std::find(order.begin(), order.end(), c) == order.end())
                order.push_back(c);
        }
        EXPECT_EQ(std::vector<qint16>(d.order.begin() + 1, d.order.end()), order);
    }
    EXPECT_EQ(drawn.front().number, 781);
}

TEST_F(DrawTest, ShorterPaperIsAPrefixOfTheLongerOne)
{
    makeTest(45);
    const std::vector<Drawn> ten = draw(state, 238, 10);
    state.rng.reseedFromClock(); // whatever ran before does not matter
    const std::vector<Drawn> forty = draw(state, 238, 40);
    ASSERT_EQ(ten.size(), 10u);
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_TRUE(std::equal(ten.begin(), ten.end(), forty.begin()));
    EXPECT_EQ(draw(state, 238, 40), forty);

    std::vector<qint16> sorted = numbers(forty);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no question twice";
    for (const Drawn &d : forty) {
        ASSERT_GE(d.number, 1);
        ASSERT_LE(d.number, 45);
        EXPECT_EQ(d.question, QStringLiteral("Question %1").arg(d.number)) << "the record of the drawn slot, in clear";
        if (d.number % 3 == 0) {
            EXPECT_EQ(d.order, (std::array<qint16, 5>{})) << "True/False has no choice order";
        } else {
            std::array<qint16, 4> letters{d.order[1], d.order[2], d.order[3], d.order[4]};
            std::sort(letters.begin(), letters.end());
            EXPECT_EQ(letters, (std::array<qint16, 4>{1, 2, 3, 4}));
        }
    }
    EXPECT_NE(numbers(draw(state, 239, 10)), numbers(ten));
}

TEST_F(DrawTest, CountMustFitTheOccupiedSlots)
{
    makeTest(3);
    state.lngQuesPos[1] = 0; // deleted
    state.recHeader.nQuesCount = 2;
    for (const qint16 count : {qint16(0), qint16(-1), qint16(3), qint16(1000)}) {
        Status s;
        EXPECT_TRUE(draw(state, 5, count, &s).empty()) << count;
        EXPECT_FALSE(s) << count;
    }
    // The whole test is drawn, in some order, without a hang.
    std::vector<qint16> all = numbers(draw(state, 5, 2));
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<qint16>{1, 3}));
}

TEST_F(DrawTest, SingleQuestionStillGetsAChoiceOrder)
{
    makeTest(1);
    const std::vector<Drawn> drawn = draw(state, 4711, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].number, 1);
    DrawnQuestion d;
    d.nChoiceOrder = drawn[0].order;
    EXPECT_GE(d.correctChoice(), 1);
    EXPECT_EQ(d.nChoiceOrder[d.correctChoice()], 1);
}

TEST_F(DrawTest, FailuresStopTheDraw)
{
    makeTest(6);
    int calls = 0;
    Status s = SelectQuestions(state, 12, 5, [&](const DrawnQuestion &, const QuestionRecord &) {
        return ++calls == 2 ? Status::error(QStringLiteral("printer out of paper")) : Status::ok();
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.message(), QStringLiteral("printer out of paper"));

    ASSERT_TRUE(closeTestFile(state));
    ASSERT_TRUE(testutil::WriteFileBytes(path, testutil::ReadFileBytes(path).left(4884 + 5)));
    // Every entry now lies beyond the end: the test loads, but no question can be drawn.
    AppState loaded;
    ASSERT_TRUE(loadTest(loaded, path));
    s = SelectQuestions(loaded, 12, 5, {});
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("cannot be read"))) << s.message().toStdString();
    // Entries that loading did not see as damaged fail when their record is read.
    state.lngStatus = STAT_LOADED;
    for (int slot = 0; slot < 6; ++slot)
        state.lngQuesPos[slot] = 4885 + slot * 200;
    s = SelectQuestions(state, 12, 5, {});
    EXPECT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("damaged"))) << s.message().toStdString();
}

TEST_F(DrawTest, ADamagedSlotKeepsEveryPaperAndStopsOnlyThePaperThatDrawsIt)
{
    makeTest(8);
    const std::vector<Drawn> paper = draw(state, 238, 4);
    ASSERT_EQ(paper.size(), 4u);
    ASSERT_TRUE(closeTestFile(state));
    const QByteArray sound = testutil::ReadFileBytes(path);
    const auto damageSlot = [&](int slot) {
        QByteArray bytes = sound;
        qToLittleEndian<qint32>(100, bytes.data() + 884 + 4 * slot); // inside the preamble
        ASSERT_TRUE(testutil::WriteFileBytes(path, bytes));
        AppState fresh;
        ASSERT_TRUE(loadTest(fresh, path));
        ASSERT_TRUE(isSlotDamaged(fresh, slot));
        state = fresh;
    };

    // A question the paper does not draw: the serial number keeps its questions.
    int undrawn = 0;
    while (std::any_of(paper.begin(), paper.end(), [&](const Drawn &d) { return d.number == undrawn + 1; }))
        ++undrawn;
    damageSlot(undrawn);
    EXPECT_EQ(draw(state, 238, 4), paper);

    // One it draws: the draw stops there with a message naming it, and hands on nothing read from the preamble.
    const int drawnSlot = paper[2].number - 1;
    damageSlot(drawnSlot);
    Status s;
    const std::vector<Drawn> partial = draw(state, 238, 4, &s);
    ASSERT_FALSE(s);
    EXPECT_TRUE(s.message().contains(QStringLiteral("Question %1 cannot be read.").arg(drawnSlot + 1)))
        << s.message().toStdString();
    EXPECT_EQ(partial, std::vector<Drawn>(paper.begin(), paper.begin() + 2));
}
