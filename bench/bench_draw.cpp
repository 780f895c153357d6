// The draw of a paper with every question read, as printing and scoring run it.

#include "bench/benchenv.h"
#include "papers/draw.h"

#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

// Seeds of consecutive iterations, spread over 1..10000.
qint16 SeedFor(qint64 iteration)
{
    return qint16(1 + (iteration * 7919) % 10000);
}

void Draw(benchmark::State &state, const QString &path, qint16 count)
{
    AppState test;
    if (!OpenFixture(test, path)) {
        state.SkipWithError("the test could not be opened");
        return;
    }
    qint64 iteration = 0;
    qint64 characters = 0;
    const DrawWork work = [&](const DrawnQuestion &, const QuestionRecord &question) {
        characters += question.strQuestion.size();
        return Status::ok();
    };
    for (auto _ : state) {
        if (Status s = SelectQuestions(test, SeedFor(iteration++), count, work); !s) {
            SkipWithError(state, s.message());
            break;
        }
    }
    benchmark::DoNotOptimize(characters);
}

void BM_Draw999of1000(benchmark::State &state)
{
    Draw(state, Fixtures().mixed1000, 999);
}
BENCHMARK(BM_Draw999of1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every question of the test on the paper: candidates come from 1..1000, so
// the last position rejects about 1,000 draws before it finds its question.
void BM_Draw40of40(benchmark::State &state)
{
    Draw(state, Fixtures().mixed40, 40);
}
BENCHMARK(BM_Draw40of40)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace velmora::bench
