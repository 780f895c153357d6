/*
 * Checks how a print request becomes a set of paper serials. offeredCount gives the count the
 * print dialog starts with for each access level. resolvePaperSet checks a PaperSetRequest against
 * the loaded test's header and fills a PaperSet. storeLastCount then writes the count back. The
 * helpers build an AppState and the three kinds of request: new papers, one paper whose seed was
 * drawn earlier, and a reprint of a known serial. The tests resolve first and store second,
 * because resolving alone leaves nLastPrintNum as it was.
 */
#include "papers/layout.h"
#include "papers/paperset.h"
#include "database/setnumber.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

// A loaded test of `questions` questions, opened with `access`.
AppState testWith(qint32 access, qint16 questions, qint32 options = 0, qint16 setNumber = 0, qint16 lastCount = 0)
{
    AppState state;
    // Every state is marked loaded, and the caller's access flag is added, so one helper serves
    // both the administrator and the proctor paths.
    state.lngStatus = STAT_LOADED | access;
    state.recHeader.nQuesCount = questions;
    state.recHeader.lngTestOptions = options;
    state.recHeader.nSetNumQues = setNumber;
    state.recHeader.nLastPrintNum = lastCount;
    return state;
}

PaperSetRequest newPapers(qint16 count, int copies)
{
    PaperSetRequest request;
    request.count = count;
    request.copies = copies;
    return request;
}

// Copies is fixed at one, because FreshSeeds expects a single paper that carries exactly this
// seed.
PaperSetRequest drawnBefore(qint16 count, qint16 seed)
{
    PaperSetRequest request = newPapers(count, 1);
    request.drawnSeed = seed;
    return request;
}

// Only the reprint serial is set and count and copies keep their defaults, so the expectations
// below take the paper count from the serial instead.
PaperSetRequest reprintOf(Serial serial)
{
    PaperSetRequest request;
    request.reprint = serial;
    return request;
}

// What Print Test's number box offers, for each kind of user.
TEST(PaperSet, OfferedCountIsPrintTests)
{
    const struct
    {
        const char *name;
        AppState state;
        std::optional<qint16> count;
        bool fixed;
    } cases[] = {
        {"AdministratorGetsTheLastCount", testWith(STAT_ADMIN, 8, 0, 0, 6), 6, false},
        {"AdministratorOfANewTest", testWith(STAT_ADMIN, 8), 0, false},
        {"AdministratorIsNotHeldToTheSetNumber", testWith(STAT_ADMIN, 8, OPT_FIXEDNUM, 3, 6), 6, false},
        {"ProctorGetsTheSetNumber", testWith(STAT_PROCTOR, 8, OPT_FIXEDNUM, 3, 6), 3, true},
        {"ProctorWhoMaySetTheNumberIsOfferedNone", testWith(STAT_PROCTOR, 8, 0, 3, 6), std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An administrator is offered the last printed count whatever OPT_FIXEDNUM says. A proctor
        // is offered the set number, fixed, only when OPT_FIXEDNUM is on, and otherwise nothing.
        const OfferedCount offered = offeredCount(c.state);
        EXPECT_EQ(offered.count, c.count);
        EXPECT_EQ(offered.fixed, c.fixed);
    }
}

// A request resolved against the test: the papers' count (asked for, fixed
// for a proctor, lowered to what the test holds), the count to store and the
// refusals.
TEST(PaperSet, RequestResolvesAgainstTheTest)
{
    // The tests expect reprinted papers to keep seed 238 and a count of 40, lowered to 12 when the
    // test holds only 12 questions.
    const Serial reprint{238, 40};
    const struct
    {
        const char *name;
        AppState state;
        PaperSetRequest request;
        QString refusal;
        qint16 count;
        bool lowered;
        std::optional<qint16> lastCount;
    } cases[] = {
        {"AsAsked", testWith(STAT_ADMIN, 8), newPapers(4, 3), {}, 4, false, 4},
        {"AllQuestions", testWith(STAT_PROCTOR, 8), newPapers(8, 1), {}, 8, false, 8},
        {"LoweredToTheTest", testWith(STAT_ADMIN, 8), newPapers(12, 2), {}, 8, true, 12},
        {"ProctorGetsTheSetNumber", testWith(STAT_PROCTOR, 8, OPT_FIXEDNUM, 5), newPapers(2, 2), {}, 5, false, 5},
        {"SetNumberLowered", testWith(STAT_PROCTOR, 3, OPT_FIXEDNUM, 5), newPapers(0, 1), {}, 3, true, 5},
        {"AdministratorChoosesFreely", testWith(STAT_ADMIN, 8, OPT_FIXEDNUM, 5), newPapers(7, 1), {}, 7, false, 7},
        {"NoQuestions", testWith(STAT_ADMIN, 8), newPapers(0, 1), kInvalidPrintNumMessage, 0, false, {}},
        {"NegativeCount", testWith(STAT_PROCTOR, 8), newPapers(-3, 1), kInvalidPrintNumMessage, 0, false, {}},
        {"UnusableSetNumber",
         testWith(STAT_PROCTOR, 8, OPT_FIXEDNUM, 0),
         newPapers(4, 1),
         checkFixedNumber(0).message(),
         0,
         false,
         {}},
        {"NoCopies", testWith(STAT_ADMIN, 8), newPapers(4, 0), kInvalidCopiesMessage, 0, false, {}},
        {"TooManyCopies",
         testWith(STAT_ADMIN, 8),
         newPapers(4, kFreshSeedRange + 1),
         kInvalidCopiesMessage,
         0,
         false,
         {}},
        {"Reprint", testWith(STAT_ADMIN, 50), reprintOf(reprint), {}, 40, false, {}},
        {"ReprintLowered", testWith(STAT_ADMIN, 12), reprintOf(reprint), {}, 12, true, {}},
        // A reprint is not held to the set number, even an unusable one.
        {"ReprintByAProctor", testWith(STAT_PROCTOR, 50, OPT_FIXEDNUM, 0), reprintOf(reprint), {}, 40, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The state is copied because resolvePaperSet takes it by reference; comparing it with
        // c.state at the end shows the stored count was not touched.
        AppState state = c.state;
        PaperSet set;
        // One placeholder paper lets a refusal be detected: after a refusal the set must still
        // hold exactly this entry.
        set.papers = {Serial{1, 1}};
        const Status resolved = resolvePaperSet(state, c.request, set);
        if (!c.refusal.isEmpty()) {
            EXPECT_FALSE(resolved);
            EXPECT_EQ(resolved.message(), c.refusal);
            EXPECT_EQ(set.papers.size(), 1) << "a refusal leaves the set as it was";
            continue;
        }
        ASSERT_TRUE(resolved) << resolved.message().toStdString();
        EXPECT_EQ(set.lowered, c.lowered);
        // lastCount keeps the count asked for, not the lowered one: asking for 12 from an
        // 8-question test gives papers of 8 but a lastCount of 12. Reprints leave it empty.
        EXPECT_EQ(set.lastCount, c.lastCount);
        // A reprint always yields one paper; new papers yield one per copy.
        const int papers = c.request.reprint ? 1 : c.request.copies;
        ASSERT_EQ(set.papers.size(), papers);
        QSet<qint16> seeds;
        for (const Serial &paper : set.papers) {
            EXPECT_EQ(paper.count, c.count);
            if (c.request.reprint) {
                EXPECT_EQ(paper.seed, reprint.seed);
            } else {
                // Fresh seeds lie in 1..kFreshSeedRange, which is why kFreshSeedRange + 1 copies
                // are refused: that many distinct seeds cannot exist.
                EXPECT_GE(paper.seed, 1);
                EXPECT_LE(paper.seed, kFreshSeedRange);
            }
            seeds.insert(paper.seed);
        }
        EXPECT_EQ(seeds.size(), papers) << "each paper has its own seed";
        EXPECT_EQ(state.recHeader.nLastPrintNum, c.state.recHeader.nLastPrintNum) << "stored only once printed";
    }
}

// Print Test draws its seed before it asks; a class set draws fresh ones, as
// many as asked for, all distinct.
TEST(PaperSet, FreshSeeds)
{
    AppState state = testWith(STAT_ADMIN, 8);
    PaperSet set;
    ASSERT_TRUE(resolvePaperSet(state, drawnBefore(3, 77), set));
    ASSERT_EQ(set.papers.size(), 1);
    EXPECT_EQ(set.papers.first().seed, 77);

    // Asking for every possible seed at once must use the whole range, each seed once.
    ASSERT_TRUE(resolvePaperSet(state, newPapers(3, kFreshSeedRange), set));
    QSet<qint16> seeds;
    for (const Serial &paper : set.papers)
        seeds.insert(paper.seed);
    EXPECT_EQ(seeds.size(), kFreshSeedRange);
}

// The count of new papers becomes the last printed count once they are made;
// a reprint leaves it; a read-only test says it will not reach the file.
TEST(PaperSet, LastCountIsStored)
{
    const struct
    {
        const char *name;
        PaperSetRequest request;
        QString readOnlyReason;
        qint16 stored;
        bool notice;
    } cases[] = {
        {"NewPapers", newPapers(12, 2), {}, 12, false},
        {"Reprint", reprintOf(Serial{238, 4}), {}, 9, false},
        {"ReadOnly", newPapers(5, 1), QStringLiteral("Another copy has the test open."), 5, true},
        {"ReadOnlyReprint", reprintOf(Serial{238, 4}), QStringLiteral("Another copy has the test open."), 9, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = testWith(STAT_ADMIN, 8, 0, 0, 9);
        // A non-empty readOnlyReason marks the test as read-only.
        state.readOnlyReason = c.readOnlyReason;
        PaperSet set;
        ASSERT_TRUE(resolvePaperSet(state, c.request, set));
        // storeLastCount updates the in-memory header even for a read-only test (5 is stored). It
        // returns a notice only when a new-paper count will not reach the file; a reprint keeps 9
        // and needs no notice.
        const QString notice = storeLastCount(state, set);
        EXPECT_EQ(state.recHeader.nLastPrintNum, c.stored);
        EXPECT_EQ(notice, c.notice ? lastCountNotStoredMessage(state) : QString());
    }
}

} // namespace
