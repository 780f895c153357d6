#!/usr/bin/env bash
# Builds the benchmarks in release mode (build-bench/) and runs them all,
# ending with a table of medians against their targets.
#
#   bench/run.sh                      every benchmark, 5 repetitions each
#   bench/run.sh --benchmark_filter=Pdf   any Google Benchmark option
#
# Exit status 0 when every target was met. The figures are wall-clock times:
# run it on an otherwise idle machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build bench
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench --target velmora-bench -j"${BENCH_JOBS:-2}"
exec build-bench/bench/velmora-bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
