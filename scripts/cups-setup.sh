#!/usr/bin/env bash
# Sets up a PDF printer on the system's print service, for printing papers by
# hand. The test command does not use it: the printing test runs a CUPS
# scheduler of its own. This script changes the machine: it installs CUPS when
# missing, installs the backend scripts/cups-backend.sh as
# /usr/lib/cups/backend/velmora-file, starts the system's scheduler (directly,
# without systemd) and makes a file-backed queue the system's default printer.
# Safe to run again.
#
# The queue passes every job through unchanged (the program sends PDF) to the
# backend, which writes it as $VELMORA_PRINT_DIR/job-<id>.pdf (default
# /var/spool/velmora-print); pdftotext reads the text back. A cups-pdf queue is
# no use here: it rebuilds the PDF from PostScript and loses the text of the
# fonts.
# Needs root (or sudo).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

QUEUE="${VELMORA_PRINT_QUEUE:-Velmora_PDF}"
OUT_DIR="${VELMORA_PRINT_DIR:-/var/spool/velmora-print}"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

pkgs=(cups cups-client cups-bsd poppler-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "cups-setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

wait_for_scheduler() {
  for _ in $(seq 1 50); do
    scheduler_running && return 0
    sleep 0.2
  done
  echo "cups-setup: the CUPS scheduler does not answer" >&2
  exit 1
}

# The backend of the queue: writes each job, unchanged, into the folder its
# device URI names.
backend=/usr/lib/cups/backend/velmora-file
if ! cmp -s "$here/cups-backend.sh" "$backend"; then
  $SUDO install -m 755 "$here/cups-backend.sh" "$backend"
fi

$SUDO mkdir -p "$OUT_DIR"
$SUDO chmod 1777 "$OUT_DIR"

if ! scheduler_running; then
  $SUDO mkdir -p /run/cups
  $SUDO /usr/sbin/cupsd
  wait_for_scheduler
fi

# The queue: no driver, so the job's PDF reaches the backend unchanged.
uri="velmora-file:$OUT_DIR"
current=$(lpoptions -p "$QUEUE" 2>/dev/null | tr ' ' '\n' | sed -n 's/^device-uri=//p')
if [ "$current" != "$uri" ]; then
  $SUDO lpadmin -x "$QUEUE" 2>/dev/null || true
  $SUDO lpadmin -p "$QUEUE" -E -v "$uri" 2>&1 | grep -v -i deprecated || true
fi
$SUDO cupsenable "$QUEUE"
$SUDO cupsaccept "$QUEUE"
$SUDO lpadmin -d "$QUEUE"
lpoptions -d "$QUEUE" >/dev/null
lpstat -d | grep -q "$QUEUE" || { echo "cups-setup: $QUEUE is not the default printer" >&2; exit 1; }
echo "cups-setup: default printer $QUEUE, jobs written to ${OUT_DIR}/job-<id>.pdf"
