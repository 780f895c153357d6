// Papers rendered to PDF files, with the layout of a printed paper.

#include "bench/benchenv.h"
#include "database/wholefile.h"
#include "papers/render/pdfpaper.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

void Pdf(benchmark::State &state, const QString &fixture, qint16 count)
{
    AppState test;
    if (!OpenFixture(test, fixture)) {
        state.SkipWithError("the test could not be opened");
        return;
    }
    const QString path = ScratchPath(QStringLiteral("paper-%1.pdf").arg(count));
    for (auto _ : state) {
        const Status written = writeWholeFile(
            path, [&](QIODevice &file) { return renderPapersToPdf(test, {Serial{238, count}}, file); });
        if (!written) {
            SkipWithError(state, written.message());
            break;
        }
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024;
}

void BM_Pdf40(benchmark::State &state)
{
    Pdf(state, Fixtures().mixed40, 40);
}
BENCHMARK(BM_Pdf40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pdf999(benchmark::State &state)
{
    Pdf(state, Fixtures().mixed1000, 999);
}
BENCHMARK(BM_Pdf999)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

} // namespace velmora::bench
