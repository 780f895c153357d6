#!/usr/bin/env bash
# Saves a PNG of every window that has a Screenshot.* test in tests/gui: builds
# every GUI test executable and runs its Screenshot* tests offscreen.
# Usage: scripts/screenshots.sh [output-folder]   (default: <build>/screenshots)
# VELMORA_BUILD_DIR chooses the build folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build

build=${VELMORA_BUILD_DIR:-build}
out=${1:-$build/screenshots}

targets=()
for src in tests/gui/*_test.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "screenshots.sh: no GUI tests in tests/gui" >&2
  exit 1
fi

if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" >/dev/null
else
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target "${targets[@]}" -j"$(nproc)"

mkdir -p "$out"
out=$(cd "$out" && pwd)
status=0
for t in "${targets[@]}"; do
  if ! VELMORA_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=offscreen \
      "$build/tests/$t" --gtest_filter='Screenshot*' --gtest_brief=1 >"$out/$t.log" 2>&1; then
    echo "screenshots.sh: $t failed, see $out/$t.log" >&2
    status=1
  fi
done
echo "Screenshots in $out:"
ls -1 "$out"/*.png 2>/dev/null || echo "(none)"
exit $status
