#!/usr/bin/env bash
# Sets up a print system for the end-to-end printing test: installs CUPS when
# missing, starts the scheduler (directly, without systemd) and makes a
# file-backed queue the default printer. Safe to run again.
#
# The queue passes every job through unchanged (the program sends PDF) to a
# small backend that writes it as $VELMORA_PRINT_DIR/job-<id>.pdf (default
# /var/spool/velmora-print), which the test reads with pdftotext. A cups-pdf queue is no use here: it
# rebuilds the PDF from PostScript and loses the text of the fonts.
# Needs root (or sudo).
set -euo pipefail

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

# The backend of the queue: writes each job, unchanged, as
# $OUT_DIR/job-<id>.pdf.
backend=/usr/lib/cups/backend/velmora-file
backend_text=$(cat <<BACKEND
#!/bin/sh
# CUPS backend of the Velmora test printer: job-id user title copies options [file]
if [ \$# -eq 0 ]; then echo 'file velmora-file:/ "Velmora test printer" "Velmora test printer"'; exit 0; fi
out="${OUT_DIR}/job-\$1.pdf"
if [ -n "\$6" ]; then cat "\$6" > "\$out.part" || exit 1; else cat > "\$out.part" || exit 1; fi
chmod 644 "\$out.part" && mv "\$out.part" "\$out"
BACKEND
)
if [ ! -x "$backend" ] || [ "$(cat "$backend")" != "$backend_text" ]; then
  printf '%s\n' "$backend_text" | $SUDO tee "$backend" >/dev/null
  $SUDO chmod 755 "$backend"
fi

$SUDO mkdir -p "$OUT_DIR"
$SUDO chmod 1777 "$OUT_DIR"

if ! scheduler_running; then
  $SUDO mkdir -p /run/cups
  $SUDO /usr/sbin/cupsd
  wait_for_scheduler
fi

# The queue: no driver, so the job's PDF reaches the backend unchanged.
uri="velmora-file:/"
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
