#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time on a copy of its
# seed corpus, as many at once as there are cores. Fails on any crash, hang,
# leak or sanitizer report.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-asan}
seconds=${2:-60}
root=$(pwd)

# One target: its result line goes to stdout, its log stays in the build.
fuzz_one() {
  local exe=$1 name=${1##*/fuzz_} work log
  work=$(mktemp -d)
  cp -r "$root/tests/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  log="$build/fuzz/$name.log"
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -artifact_prefix="$build/fuzz/$name-" "$work" >"$log" 2>&1; then
    echo "fuzz $name: ok ($(grep -o 'Done [0-9]* runs' "$log" | tail -1) in ${seconds}s)"
    rm -rf "$work"
    return 0
  fi
  echo "fuzz $name: FAILED, see $log"
  tail -40 "$log"
  rm -rf "$work"
  return 1
}
export -f fuzz_one
export build seconds root

targets=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] && [ -f "$exe" ] && targets+=("$exe")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in $build/fuzz" >&2
  exit 1
fi
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'fuzz_one "$1"' _ {}
