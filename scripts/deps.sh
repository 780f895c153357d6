#!/usr/bin/env bash
# Installs the Debian packages that the given group needs, when any is missing.
# Usage: scripts/deps.sh build|run|test|bench
# The build group holds what a build and its packaging call: compilers and
# libraries, Ninja (scripts/test.sh builds with it), help2man and
# rsvg-convert for the manual page and the icons, and dpkg-dev and file for
# `cpack -G DEB` (dpkg-shlibdeps, and `file`, with which CPack finds the
# programs among the package's files).
set -euo pipefail

build_pkgs=(cmake make ninja-build g++ pkg-config qt6-base-dev libgl-dev libgtest-dev fonts-liberation fonts-liberation2 fonts-dejavu-core
            libopencv-dev libzxing-dev libpoppler-qt6-dev qt6-image-formats-plugins
            help2man librsvg2-bin dpkg-dev file)
run_pkgs=(qt6-gtk-platformtheme adwaita-icon-theme)
test_pkgs=(poppler-utils cups cups-client cups-bsd clang libclang-rt-14-dev
           desktop-file-utils libxml2-utils shared-mime-info)
bench_pkgs=(libbenchmark-dev time)

want=("${build_pkgs[@]}")
for group in "$@"; do
  case "$group" in
    build) ;;
    run) want+=("${run_pkgs[@]}") ;;
    test) want+=("${test_pkgs[@]}") ;;
    bench) want+=("${bench_pkgs[@]}") ;;
    *) echo "deps.sh: unknown group $group" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
