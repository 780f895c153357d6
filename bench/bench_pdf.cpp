// Papers rendered to PDF files, with the layout of a printed paper.

#include "bench/benchenv.h"
#include "database/wholefile.h"
#include "papers/render/parallelpapers.h"
#include "papers/render/pdfpaper.h"
#include "papers/render/pdfsurface.h"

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

// A class set: 30 papers of 40 questions in one PDF, laid out on threads
// threads (0: every core). Its processor time counts every thread of the
// process: set against the real time, it shows how much of the work the
// writing thread still does alone.
void ClassSet(benchmark::State &state, int threads)
{
    AppState test;
    if (!OpenFixture(test, Fixtures().mixed40)) {
        state.SkipWithError("the test could not be opened");
        return;
    }
    QList<Serial> serials;
    for (int i = 0; i < 30; ++i)
        serials.append(Serial{qint16(238 + i), 40});
    const QString path = ScratchPath(QStringLiteral("classset-%1.pdf").arg(threads));
    for (auto _ : state) {
        const Status s = writeWholeFile(path, [&](QIODevice &device) {
            QList<Paper> papers;
            if (Status made = makePapers(test, serials, papers); !made)
                return made;
            return drawPdf(test, device, defaultPaperPageLayout(), [&](PdfSurface &surface) {
                return printPapersInParallel(surface, papers, {}, threads);
            });
        });
        if (!s) {
            SkipWithError(state, s.message());
            break;
        }
    }
    state.counters["pdf_kB"] = double(QFileInfo(path).size()) / 1024;
}

void BM_ClassSetPdf(benchmark::State &state)
{
    ClassSet(state, 0);
}
BENCHMARK(BM_ClassSetPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

void BM_ClassSetPdfOneThread(benchmark::State &state)
{
    ClassSet(state, 1);
}
BENCHMARK(BM_ClassSetPdfOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

} // namespace

} // namespace velmora::bench
