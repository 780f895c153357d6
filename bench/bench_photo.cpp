// Reading a sheet photographed with a phone: one 12-megapixel JPEG of a
// filled 40-question sheet, seen at an angle under uneven light, decoded and
// read on one core, as each page of a stack of photos is.

#include "bench/benchenv.h"
#include "bench/fixtures.h"
#include "sheets/scan/scanpages.h"
#include "sheets/scan/sheetreader.h"
#include "tests/support/scanphotos.h"

#include <benchmark/benchmark.h>

namespace velmora::bench {

namespace {

struct PhotoFixture
{
    QString test;
    QList<test::GeneratedPhoto> photos;
    QString error;
};

const PhotoFixture &Photo()
{
    static const PhotoFixture fixture = [] {
        PhotoFixture made;
        made.test = FixtureCopy(Fixtures().mixed40, QStringLiteral("photo.qdb"));
        AppState state;
        if (!OpenFixture(state, made.test)) {
            made.error = QStringLiteral("Cannot open %1").arg(made.test);
            return made;
        }
        test::PhotoPlan plan;
        plan.papers = {{101, 40}};
        plan.seed = 40;
        plan.megapixels = 12;
        plan.turns = {90};
        if (Status status = test::generatePhotos(state, plan, made.photos); !status)
            made.error = status.message();
        return made;
    }();
    return fixture;
}

void BM_PhotoRead12MP(benchmark::State &state)
{
    const PhotoFixture &photo = Photo();
    if (!photo.error.isEmpty()) {
        SkipWithError(state, photo.error);
        return;
    }
    AppState app;
    if (!OpenFixture(app, photo.test)) {
        SkipWithError(state, QStringLiteral("Cannot open %1").arg(photo.test));
        return;
    }
    const QString identity = testIdentity(app.recHeader);
    const LayoutLookup layouts = sheetLayouts(app);
    test::ScanScore score;
    for (auto _ : state) {
        const ScanFile file = ScanFile::fromData(photo.photos[0].jpeg, QStringLiteral("photo.jpg"));
        const PageReading reading = readSheetPage(file.page(0), identity, layouts);
        state.PauseTiming();
        score = test::scoreReadings(test::pagesOf(photo.photos), {reading});
        state.ResumeTiming();
    }
    state.counters["identified"] = score.identified;
    state.counters["wrong_unflagged"] = score.wrongUnflagged;
    state.counters["megapixels"] = photo.photos[0].size.width() * photo.photos[0].size.height() / 1e6;
}
BENCHMARK(BM_PhotoRead12MP)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace velmora::bench
