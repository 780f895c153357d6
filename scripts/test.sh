#!/usr/bin/env bash
# Builds Velmora and runs every test:
#  1. the product build (as scripts/run.sh and the package build it), with the
#     tests that need that build: printing through a CUPS scheduler, the
#     command-line tool end to end, the install tree and the Debian package;
#  2. one clang build with AddressSanitizer and UndefinedBehaviorSanitizer that
#     runs the whole suite, and whose fuzz targets then run their bounded time.
# Apart from the Debian packages that scripts/deps.sh installs, the machine is
# left as it was: the printing test runs a CUPS scheduler of its own from a
# temporary folder and does not touch the system's print service, and the
# install tree and the Debian package are checked in temporary folders.
# Environment: VELMORA_FUZZ_SECONDS (default 20 per target), VELMORA_SKIP_SANITIZE=1
# to leave the sanitized build out (and with it the full suite and fuzzing),
# VELMORA_SKIP_FUZZ=1 to leave fuzzing out, VELMORA_NO_PRINTER=1 to skip the
# printing test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh build test
jobs=$(nproc)
# Both builds are unity builds made with Ninja: most of a build's time goes
# into reading the same Qt headers, and a unity build reads them once per
# batch of eight files. A build folder made earlier keeps its generator.
export CMAKE_GENERATOR=${CMAKE_GENERATOR:-Ninja}
unity=-DCMAKE_UNITY_BUILD=ON
started=$SECONDS
stage() { echo "== $* == ($((SECONDS - started)) s)"; }

stage "Product build: printing, command-line tool, install tree and Debian package"
# Line tables are debug information enough for a failure's stack trace, and
# much cheaper to build than full debug information.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  -DVELMORA_TEST_SET=smoke $unity >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -L smoke --output-on-failure -j"$jobs"
scripts/check-package.sh build

if [ -z "${VELMORA_SKIP_SANITIZE:-}" ]; then
  stage "Every test with AddressSanitizer and UndefinedBehaviorSanitizer"
  CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
    -DVELMORA_SANITIZE=ON -DVELMORA_BUILD_FUZZ=ON -DVELMORA_TEST_SET=all $unity >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"

  if [ -z "${VELMORA_SKIP_FUZZ:-}" ]; then
    stage "Fuzzing"
    scripts/fuzz.sh build-asan "${VELMORA_FUZZ_SECONDS:-20}"
  fi
fi
stage "Done"
