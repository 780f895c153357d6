// Reading the distorted corpus of scanned sheets in process, on every core:
// how long it takes, and how well it reads: every sheet page identified,
// positions read as filled in (or flagged where a doubt was planted), no
// wrong reading without a review flag.

#include "bench/benchenv.h"
#include "bench/scanfixtures.h"
#include "sheets/scan/sheetreader.h"

#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

void BM_ScanCorpus(benchmark::State &state)
{
    const ScanFixtureSet &scans = ScanFixtures();
    if (!scans.error.isEmpty()) {
        SkipWithError(state, scans.error);
        return;
    }
    test::ScanScore total;
    for (auto _ : state) {
        total = {};
        for (const ScanStack &stack : scans.corpus) {
            AppState app;
            if (!OpenFixture(app, stack.test)) {
                SkipWithError(state, QStringLiteral("Cannot open %1").arg(stack.test));
                return;
            }
            const QList<PageReading> readings = readScans({stack.pdf}, scanLayouts(app));
            const test::ScanScore score = test::scoreReadings(stack.pages, readings);
            total.pages += score.pages;
            total.identified += score.identified;
            total.positions += score.positions;
            total.right += score.right;
            total.flagged += score.flagged;
            total.needlessFlags += score.needlessFlags;
            total.wrongUnflagged += score.wrongUnflagged;
            total.studentsWrong += score.studentsWrong;
            total.studentsFlagged += score.studentsFlagged;
        }
    }
    const auto share = [](int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; };
    state.counters["pages"] = total.pages;
    state.counters["positions"] = total.positions;
    state.counters["identified_pct"] = share(total.identified, total.pages);
    state.counters["right_pct"] = share(total.right, total.positions);
    state.counters["flagged"] = total.flagged;
    state.counters["needless_flags"] = total.needlessFlags;
    state.counters["wrong_unflagged"] = total.wrongUnflagged;
    state.counters["students_flagged"] = total.studentsFlagged;
    state.counters["students_wrong"] = total.studentsWrong;
}
BENCHMARK(BM_ScanCorpus)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

} // namespace velmora::bench
