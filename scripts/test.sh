#!/usr/bin/env bash
# Builds Velmora and runs every test: the normal build, the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer, and bounded fuzz runs.
# Apart from the Debian packages that scripts/deps.sh installs, the machine is
# left as it was: the printing test runs a CUPS scheduler of its own from a
# temporary folder and does not touch the system's print service, and the
# install tree and the Debian package are checked in temporary folders.
# Environment: VELMORA_FUZZ_SECONDS (default 20 per target), VELMORA_SKIP_SANITIZE=1,
# VELMORA_SKIP_FUZZ=1 to leave a stage out when working locally, VELMORA_NO_PRINTER=1
# to skip the printing test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/deps.sh build test
jobs=$(nproc)

echo "== Build and test =="
# Line tables are debug information enough for a failure's stack trace, and
# much cheaper to build than full debug information.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

echo "== Install tree and Debian package =="
scripts/check-package.sh build

if [ -z "${VELMORA_SKIP_SANITIZE:-}" ]; then
  echo "== Build and test with AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DVELMORA_SANITIZE=ON >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
fi

if [ -z "${VELMORA_SKIP_FUZZ:-}" ]; then
  echo "== Fuzzing =="
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELMORA_BUILD_FUZZ=ON -DVELMORA_BUILD_TESTS=OFF >/dev/null
  cmake --build build-fuzz --target velmora_fuzzers -j"$jobs"
  scripts/fuzz.sh build-fuzz "${VELMORA_FUZZ_SECONDS:-20}"
fi
