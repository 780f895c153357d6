#!/usr/bin/env bash
# Sets up a print system for the end-to-end printing test: installs CUPS and
# the cups-pdf backend when missing, starts the scheduler (directly, without
# systemd) and makes a PDF queue the default printer. Safe to run again.
#
# Output: every job printed to the queue lands as a PDF under
# /var/spool/cups-pdf/<user>/ (VELMORA_CUPS_PDF_DIR names that root).
# Needs root (or sudo).
set -euo pipefail

QUEUE="${VELMORA_CUPS_QUEUE:-Velmora_PDF}"
OUT_ROOT="${VELMORA_CUPS_PDF_DIR:-/var/spool/cups-pdf}"

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

pkgs=(cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils)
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

# cups-pdf writes every user's jobs below one folder that the test can find.
conf=/etc/cups/cups-pdf.conf
if [ -f "$conf" ]; then
  want="Out ${OUT_ROOT}/\${USER}"
  if ! grep -qxF "$want" "$conf"; then
    $SUDO sed -i -E '/^[#[:space:]]*Out[[:space:]]/d' "$conf"
    echo "$want" | $SUDO tee -a "$conf" >/dev/null
  fi
fi
$SUDO mkdir -p "$OUT_ROOT"
$SUDO chmod 1777 "$OUT_ROOT"

# Start the scheduler unless it answers already.
if ! lpstat -r 2>/dev/null | grep -q "is running"; then
  $SUDO mkdir -p /run/cups
  $SUDO /usr/sbin/cupsd
  for _ in $(seq 1 50); do
    lpstat -r 2>/dev/null | grep -q "is running" && break
    sleep 0.2
  done
  lpstat -r 2>/dev/null | grep -q "is running" || { echo "cups-setup: cupsd did not start" >&2; exit 1; }
fi

# The PDF queue, enabled, accepting jobs and the default destination.
if ! lpstat -p "$QUEUE" >/dev/null 2>&1; then
  ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF/ {print $1; exit}')
  if [ -n "$ppd" ]; then
    $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m "$ppd"
  else
    $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/ -m everywhere 2>/dev/null ||
      $SUDO lpadmin -p "$QUEUE" -E -v cups-pdf:/
  fi
fi
$SUDO cupsenable "$QUEUE"
$SUDO cupsaccept "$QUEUE"
$SUDO lpadmin -d "$QUEUE"
lpoptions -d "$QUEUE" >/dev/null
echo "cups-setup: default printer $QUEUE, PDFs under $OUT_ROOT"
