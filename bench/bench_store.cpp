// Loading a test and saving an edited question.

#include "bench/benchenv.h"
#include "database/questionops.h"
#include "database/store.h"
#include "database/testfile.h"

#include <benchmark/benchmark.h>
#include <functional>

namespace velmora::bench {

namespace {

// Opening a test: magic, header, index and the sorted position list.
void BM_LoadTest1000(benchmark::State &state)
{
    const QString path = Fixtures().mixed1000;
    for (auto _ : state) {
        AppState test;
        if (!OpenFixture(test, path)) {
            state.SkipWithError("the test could not be opened");
            break;
        }
        benchmark::DoNotOptimize(test.lngSortedPos.data());
    }
}
BENCHMARK(BM_LoadTest1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The questions of a test as the editor shows them, in clear.
QList<QuestionRecord> ReadAll(AppState &test)
{
    QList<QuestionRecord> questions(kSlotCount);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (test.lngQuesPos[slot] > 0 && ReadQuestion(test, test.lngQuesPos[slot]))
            questions[slot] = test.recQuestion;
    }
    return questions;
}

// Saving a changed question as the editor's Save button does
// (storeCurrentQuestion). Counts whether the record moved to the end.
Status SaveEdited(AppState &test, qint16 slot, const QuestionRecord &edited, bool &moved)
{
    test.nCurQues = slot;
    const qint32 before = test.lngQuesPos[slot];
    const Status stored = storeCurrentQuestion(test, edited);
    moved = test.lngQuesPos[slot] != before;
    return stored;
}

// Saves every question of a 1,000-question test in turn after edit has
// changed it, counting how many saves moved the record to the end.
void RunSaves(benchmark::State &state, const QString &copyName, const std::function<void(QuestionRecord &)> &edit)
{
    AppState test;
    if (!OpenFixture(test, FixtureCopy(Fixtures().mixed1000, copyName))) {
        state.SkipWithError("the test could not be opened");
        return;
    }
    QList<QuestionRecord> questions = ReadAll(test);
    int slot = 0;
    qint64 moves = 0;
    for (auto _ : state) {
        QuestionRecord &edited = questions[slot];
        edit(edited);
        bool moved = false;
        if (Status s = SaveEdited(test, qint16(slot), edited, moved); !s) {
            SkipWithError(state, s.message());
            break;
        }
        moves += moved ? 1 : 0;
        slot = (slot + 1) % kSlotCount;
    }
    state.counters["moved"] = benchmark::Counter(double(moves), benchmark::Counter::kAvgIterations);
}

// Every question in turn gets one letter of its text changed: same length,
// rewritten at its own position.
void BM_SaveInPlace(benchmark::State &state)
{
    RunSaves(state, QStringLiteral("save-in-place.qdb"), [](QuestionRecord &edited) {
        QChar &first = edited.strQuestion[0];
        first = first.isUpper() ? first.toLower() : first.toUpper();
    });
}
BENCHMARK(BM_SaveInPlace)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every question in turn grows by 150 characters, more than the gap after
// its record: it is appended at the end of the file.
void BM_SaveMoved(benchmark::State &state)
{
    const QString growth =
        QStringLiteral(" and then some more words to make this question longer").repeated(3).left(150);
    RunSaves(state, QStringLiteral("save-moved.qdb"),
             [&growth](QuestionRecord &edited) { edited.strQuestion += growth; });
}
BENCHMARK(BM_SaveMoved)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

} // namespace velmora::bench
