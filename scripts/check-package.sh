#!/usr/bin/env bash
# Checks what installing Velmora puts in place, without installing anything
# into the system: `cmake --install` into an empty temporary prefix, and the
# Debian package made by `cpack -G DEB` (its files, its dependencies, and the
# command-line tool run from the unpacked package, drawing answer sheets and
# reading them back through the scan module). Reuses a finished build.
# Usage: scripts/check-package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "check-package: $*" >&2; failures=$((failures + 1)); }

# The scan module (OpenCV, ZXing, Poppler), which the programs load from the
# library folder the build was configured with.
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
module="${libdir:-lib}/velmora/modules/libvelmora_scan.so"

# The files both ways put in place, relative to the prefix.
expected=(
  bin/velmora
  bin/velmora-cli
  "$module"
  share/applications/org.velmora.Velmora.desktop
  share/mime/packages/velmora.xml
  share/icons/hicolor/scalable/apps/org.velmora.Velmora.svg
  share/icons/hicolor/scalable/mimetypes/application-x-velmora-test.svg
  share/man/man1/velmora-cli.1.gz
  share/man/man1/velmora.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/org.velmora.Velmora.png"
             "share/icons/hicolor/${size}x${size}/mimetypes/application-x-velmora-test.png")
done

# expect_files ROOT: every expected file is under ROOT and is not empty.
expect_files() {
  local root=$1 f
  for f in "${expected[@]}"; do
    [ -s "$root/$f" ] || fail "$root: missing or empty: $f"
  done
}

# hex: standard input as one line of hex digits.
hex() { od -An -tx1 -v | tr -d ' \n'; }

# png_size FILE: "WIDTH HEIGHT" of a PNG image, nothing for another file.
png_size() {
  [ "$(head -c 8 "$1" | hex)" = 89504e470d0a1a0a ] || return 0
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8}'
}

# owner_of FILE: the package that installed FILE (a library as the loader
# found it), looked up under its own name and its link's target, in /lib and
# in /usr/lib (which dpkg may know under either name).
owner_of() {
  local name found
  for name in "$1" "$(realpath "$1")"; do
    for name in "$name" "${name#/usr}" "/usr${name}"; do
      found=$(dpkg -S "$name" 2>/dev/null | sed -n '1s/:.*//p' || true)
      if [ -n "$found" ]; then
        echo "$found"
        return
      fi
    done
  done
}

# check_desktop_files ROOT: the desktop entry and the file type are valid and
# agree on the type's name; PNG icons are PNGs of their size.
check_desktop_files() {
  local root=$1 size
  desktop-file-validate "$root/share/applications/org.velmora.Velmora.desktop" ||
    fail "the desktop entry does not validate"
  xmllint --noout "$root/share/mime/packages/velmora.xml" || fail "the file type XML is not well-formed"
  grep -qx 'MimeType=application/x-velmora-test;' "$root/share/applications/org.velmora.Velmora.desktop" ||
    fail "the desktop entry does not name the test file type"
  grep -qx 'Exec=velmora %f' "$root/share/applications/org.velmora.Velmora.desktop" ||
    fail "the desktop entry does not pass the file to velmora"
  for size in 16 48 256; do
    [ "$(png_size "$root/share/icons/hicolor/${size}x${size}/apps/org.velmora.Velmora.png")" = "$size $size" ] ||
      fail "the ${size} px icon is not a ${size} x ${size} PNG"
  done
  # What update-mime-database makes of the file type: both names, the magic.
  mkdir -p "$work/mime"
  cp -r "$root/share/mime/packages" "$work/mime/"
  update-mime-database "$work/mime" >/dev/null 2>&1 || fail "update-mime-database refused the file type"
  for pattern in '*.QDB' '*.qdb'; do
    grep -qF ":application/x-velmora-test:$pattern:cs" "$work/mime/globs2" ||
      fail "the file type does not name $pattern (case-sensitive)"
  done
  # A magic entry: the type, then at offset 0 a 4-byte string: "XYZ" and 0x1A.
  local magic
  magic="$(printf '[60:application/x-velmora-test]\n>0=' | hex)0004$(printf 'XYZ\032' | hex)"
  [[ "$(hex <"$work/mime/magic")" == *"$magic"* ]] ||
    fail "the file type is not known by its first bytes \"XYZ\" and 0x1A"
  rm -rf "$work/mime"
}

echo "== cmake --install into an empty prefix =="
cmake --install "$build" --prefix "$work/prefix" >/dev/null
expect_files "$work/prefix"
check_desktop_files "$work/prefix"

echo "== cpack -G DEB =="
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
shopt -s nullglob
debs=("$work"/deb/velmora_*.deb)
shopt -u nullglob
if [ ${#debs[@]} -ne 1 ]; then
  fail "cpack made no single velmora_*.deb"
  exit 1
fi
deb=${debs[0]}

listing=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||')
for f in "${expected[@]}"; do
  grep -qx "usr/$f" <<<"$listing" || fail "the package lacks /usr/$f"
done

depends=$(dpkg-deb -f "$deb" Depends)
# The package names Depends gives, one a line, without versions.
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
# Qt 6, and the libraries that read scans: OpenCV, ZXing, Poppler for Qt 6
# (the number in a name is the library's ABI version).
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6network6 \
           'libopencv-core[0-9.]+' 'libopencv-imgproc[0-9.]+' 'libzxing[0-9]+' 'libpoppler-qt6-[0-9]+'; do
  grep -Eqx "$lib" <<<"$depended" || fail "Depends does not name $lib: $depends"
done
for field in Description Maintainer Section; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
for script in preinst postinst prerm postrm; do
  dpkg-deb -I "$deb" "$script" >/dev/null 2>&1 && fail "the package has a $script script"
done

dpkg-deb -x "$deb" "$work/unpacked"
expect_files "$work/unpacked/usr"
check_desktop_files "$work/unpacked/usr"
# Every shared library the programs and the module need directly belongs to a
# package that Depends names; only the module needs the scan libraries.
for program in bin/velmora bin/velmora-cli "$module"; do
  binary="$work/unpacked/usr/$program"
  if [ "$program" != "$module" ] &&
     readelf -d "$binary" | grep -Eq 'Shared library: \[lib(opencv_|ZXing|poppler)'; then
    fail "$program links a scan library itself instead of loading the module"
  fi
  resolved=$(env -u LD_LIBRARY_PATH ldd "$binary")
  for lib in $(readelf -d "$binary" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'); do
    path=$(awk -v l="$lib" '$1 == l && $2 == "=>" {print $3}' <<<"$resolved")
    # The dynamic loader, when a program names it, is listed by its path alone.
    [ -n "$path" ] || path=$(awk -v l="/$lib" 'substr($1, length($1) - length(l) + 1) == l {print $1}' <<<"$resolved")
    owner=""
    [ -z "$path" ] || owner=$(owner_of "$path")
    if [ -z "$owner" ]; then
      fail "$program needs $lib, which no package of the system provides"
    elif ! grep -Fqx "$owner" <<<"$depended"; then
      fail "$program needs $lib of $owner, which Depends does not name"
    fi
  done
done

# The tool runs from the unpacked tree with the system's libraries.
help=$(env -u LD_LIBRARY_PATH "$work/unpacked/usr/bin/velmora-cli" --help) || fail "velmora-cli --help failed"
grep -q '^Usage: velmora-cli' <<<"$help" || fail "velmora-cli --help printed no usage"
version=$("$work/unpacked/usr/bin/velmora-cli" --version) || fail "velmora-cli --version failed"
[ "$version" = "velmora-cli $(dpkg-deb -f "$deb" Version)" ] ||
  fail "velmora-cli --version says \"$version\", the package $(dpkg-deb -f "$deb" Version)"

# Answer sheets drawn and read back from the unpacked tree: the programs find
# the module in the package's library folder. A fresh test of the command-line
# tests' questions; its sheets, printed blank, are the scan.
cli="$work/unpacked/usr/bin/velmora-cli"
quiz="$work/quiz.QDB"
printf 'admin1\nadmin1\nproctor1\nproctor1\n' |
  env -u LD_LIBRARY_PATH "$cli" create "$quiz" --name Quiz --author Check --type multi --password-stdin >/dev/null ||
  fail "velmora-cli create failed"
echo admin1 | env -u LD_LIBRARY_PATH "$cli" import "$quiz" tests/data/cli_multi.gift --password-stdin \
  >/dev/null 2>&1 || fail "velmora-cli import failed"
loaded=$(echo proctor1 | env -u LD_LIBRARY_PATH LD_DEBUG=libs "$cli" key "$quiz" 238-5 --password-stdin 2>&1 >/dev/null) ||
  fail "velmora-cli key failed"
grep -Eq 'lib(opencv_|ZXing|poppler)|velmora_scan' <<<"$loaded" && fail "velmora-cli key loaded the scan libraries"
echo proctor1 | env -u LD_LIBRARY_PATH "$cli" sheets "$quiz" 238-5 -o "$work/sheets.pdf" --password-stdin >/dev/null ||
  fail "velmora-cli sheets failed"
# The blank sheets read back with the paper's serial number (exit status 1:
# the empty student-number grid is listed for review).
scanned=$(echo proctor1 | env -u LD_LIBRARY_PATH "$cli" scan "$quiz" "$work/sheets.pdf" --json --password-stdin) ||
  [ $? -eq 1 ] || fail "velmora-cli scan failed"
grep -q '"serial": *"238-5"' <<<"$scanned" || fail "velmora-cli scan did not read the sheet back: $scanned"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures problem(s)" >&2
  exit 1
fi
echo "The install tree and $(basename "$deb") are complete."
