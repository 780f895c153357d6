// The answer key of a paper, wrapped with the key window's own font metrics.

#include "bench/benchenv.h"
#include "papers/answerkey.h"
#include "papers/gui/frmscore.h"
#include "papers/render/paintersurface.h"

#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

void AnswerKey999(benchmark::State &state, const QString &path)
{
    AppState test;
    if (!OpenFixture(test, path)) {
        state.SkipWithError("the test could not be opened");
        return;
    }
    // Never shown: the window measures in its font whether shown or not.
    FrmScore window;
    AnswerKey key;
    for (auto _ : state) {
        // As the Scoring command does: a fresh measuring surface per key.
        const std::unique_ptr<PainterSurface> measure = window.measureSurface();
        if (Status s = buildAnswerKey(test, 238, 999, *measure, key); !s) {
            SkipWithError(state, s.message());
            break;
        }
    }
    state.counters["rows"] = double(key.rows());
}

void BM_AnswerKey999WriteIn(benchmark::State &state)
{
    AnswerKey999(state, Fixtures().writeIn1000);
}
BENCHMARK(BM_AnswerKey999WriteIn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnswerKey999Mixed(benchmark::State &state)
{
    AnswerKey999(state, Fixtures().mixed1000);
}
BENCHMARK(BM_AnswerKey999Mixed)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace velmora::bench
