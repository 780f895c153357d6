#!/usr/bin/env bash
# Proves the README's commands on a minimal Debian 12, as a new user meets them.
#
# Makes a minimal Debian 12 (debootstrap, variant minbase) in a temporary
# folder, adds only git, ca-certificates and sudo, and clones this repository's
# committed HEAD into it. There, as an ordinary user who may use sudo:
#   1. the run command (scripts/run.sh with QT_QPA_PLATFORM=offscreen): it
#      must build and start the program, which must still be running 15 s after
#      it started; an exit before that, whatever its status, is a failure;
#   2. the test command (scripts/test.sh): it must exit 0;
#   3. the Install steps: `cmake --install build --prefix ~/.local`,
#      `cpack -G DEB`, `sudo apt install ./build/velmora_*.deb`, velmora-cli
#      run from /usr/bin, `sudo apt remove velmora`.
# Not run by the test command: it takes long and needs root on the host. The
# host gets debootstrap when it lacks it; nothing else outside the temporary
# folder changes, and the folder (with its mounts) goes when the script ends.
#
# Usage: sudo scripts/fresh-debian.sh [--keep]
#   --keep  leave the temporary Debian in place for a look afterwards (its
#           mounts are still removed).
# Environment: VELMORA_DEBIAN_MIRROR (default http://deb.debian.org/debian),
#   VELMORA_FRESH_DIR (parent of the temporary folder, default /var/tmp),
#   VELMORA_FRESH_RUN_LIMIT (seconds the run command may take to build and
#   start the program, default 3600), VELMORA_FRESH_TEST_ENV (extra variables
#   for the test command, for example "VELMORA_SKIP_FUZZ=1").
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

keep=""
[ "${1:-}" = "--keep" ] && keep=1
mirror=${VELMORA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
run_limit=${VELMORA_FRESH_RUN_LIMIT:-3600}
test_env=${VELMORA_FRESH_TEST_ENV:-}

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian: run as root (debootstrap and chroot need it)" >&2
  exit 2
fi
if ! command -v debootstrap >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

root=$(mktemp -d "${VELMORA_FRESH_DIR:-/var/tmp}/velmora-fresh.XXXXXX")
chmod 0755 "$root" # it becomes /, which every user must be able to enter
mounts=()
cleanup() {
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount -l "${mounts[$i]}" 2>/dev/null || true
  done
  if [ -z "$keep" ]; then
    rm -rf --one-file-system "$root"
  else
    echo "fresh-debian: the Debian is kept in $root"
  fi
}
trap cleanup EXIT

step() { echo; echo "== fresh-debian: $* =="; }

step "debootstrap --variant=minbase bookworm into $root"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -20 "$root.debootstrap.log"; rm -f "$root.debootstrap.log"; exit 1; }
rm -f "$root.debootstrap.log"

security=${mirror%/debian}/debian-security
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb $security bookworm-security main
EOF
cp /etc/resolv.conf "$root/etc/resolv.conf"
for m in proc sys dev dev/pts; do
  mount --bind "/$m" "$root/$m"
  mounts+=("$root/$m")
done
mount -t tmpfs tmpfs "$root/dev/shm" 2>/dev/null && mounts+=("$root/dev/shm") || true

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

step "only git, ca-certificates and sudo, and an ordinary user who may use sudo"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  git ca-certificates sudo >/dev/null
in_root useradd --create-home --shell /bin/bash teacher
echo 'teacher ALL=(ALL) NOPASSWD: ALL' >"$root/etc/sudoers.d/teacher"
chmod 0440 "$root/etc/sudoers.d/teacher"

step "clone $(git rev-parse --short HEAD) of $repo"
git clone -q --no-hardlinks "$repo" "$root/home/teacher/velmora"
in_root chown -R teacher:teacher /home/teacher/velmora

# The steps run as the user, in the clone, with a clean environment.
cat >"$root/home/teacher/steps.sh" <<EOF
#!/bin/bash
set -euo pipefail
cd ~/velmora

echo "== run command: scripts/run.sh =="
QT_QPA_PLATFORM=offscreen scripts/run.sh >~/run.log 2>&1 </dev/null &
pid=\$!
started=""
for ((waited = 0; waited < $run_limit; waited += 2)); do
  if ! kill -0 "\$pid" 2>/dev/null; then
    status=0; wait "\$pid" || status=\$?
    echo "the run command ended (status \$status) before the program had run 15 s:"
    tail -30 ~/run.log
    exit 1
  fi
  # run.sh ends by replacing itself with the program.
  if [ "\$(readlink "/proc/\$pid/exe" 2>/dev/null)" = "\$HOME/velmora/build/velmora" ]; then
    started=1
    break
  fi
  sleep 2
done
if [ -z "\$started" ]; then
  echo "the program did not start within $run_limit s:"
  tail -30 ~/run.log
  kill -- "\$pid" 2>/dev/null || true
  exit 1
fi
sleep 15
if ! kill -0 "\$pid" 2>/dev/null; then
  status=0; wait "\$pid" || status=\$?
  echo "the program ended (status \$status) within 15 s of starting:"
  tail -30 ~/run.log
  exit 1
fi
kill "\$pid"
wait "\$pid" 2>/dev/null || true
echo "the program started and was still running after 15 s"

echo "== test command: scripts/test.sh =="
env $test_env scripts/test.sh

echo "== Install: cmake --install into ~/.local =="
cmake --install build --prefix ~/.local >/dev/null
test -x ~/.local/bin/velmora && test -x ~/.local/bin/velmora-cli
~/.local/bin/velmora-cli --version

echo "== Install: cpack -G DEB, apt install, apt remove =="
(cd build && cpack -G DEB >/dev/null)
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq ./build/velmora_*.deb >/dev/null
/usr/bin/velmora-cli --version
test -x /usr/bin/velmora
sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq velmora >/dev/null
! test -e /usr/bin/velmora-cli
echo "== all steps passed =="
EOF
chmod +x "$root/home/teacher/steps.sh"

step "the README's commands as the user"
in_root su - teacher -c 'bash ~/steps.sh'
step "passed"
