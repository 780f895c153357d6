#pragma once

#include "base/appstate.h"
#include "bench/fixtures.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace velmora::bench {

// The fixture files, made once in a temporary folder before the first
// benchmark runs (bench_main.cpp).
const FixtureSet &Fixtures();
void SetFixtures(const FixtureSet &set, const QString &folder);

// A file in the benchmarks' temporary folder.
QString ScratchPath(const QString &name);

// A copy of a fixture, for benchmarks that change their file; name is the
// copy's file name in the temporary folder.
QString FixtureCopy(const QString &fixture, const QString &name);

// Opens the test at path into state as the command-line tool's reading
// commands do (openTestFile without a lock); false (after reporting on
// standard error) when that fails.
bool OpenFixture(AppState &state, const QString &path);

// Ends a benchmark with why it failed.
void SkipWithError(benchmark::State &state, const QString &why);

} // namespace velmora::bench
