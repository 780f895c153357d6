#!/usr/bin/env bash
# Saves a PNG of every window that has a *Screenshot.* test in tests/gui:
# builds the GUI test program and runs its screenshot tests offscreen.
# Usage: scripts/screenshots.sh [output-folder]   (default: <build>/screenshots)
# VELMORA_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

build=${VELMORA_BUILD_DIR:-build}
out=${1:-$build/screenshots}

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target gui_tests -j"$(nproc)"

mkdir -p "$out"
out=$(cd "$out" && pwd)
status=0
if ! VELMORA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
    "$build/tests/gui_tests" --gtest_filter='*Screenshot.*' --gtest_brief=1 >"$out/gui_tests.log" 2>&1; then
  echo "screenshots.sh: a screenshot test failed, see $out/gui_tests.log" >&2
  status=1
fi
echo "Screenshots in $out:"
ls -1 "$out"/*.png 2>/dev/null || echo "(none)"
exit $status
