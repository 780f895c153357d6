#!/bin/sh
# The CUPS backend "velmora-file". It is installed under that name in a CUPS
# backend folder: by the printing test into its own scheduler's folder, and by
# scripts/cups-setup.sh into the system's. A queue without a driver whose
# device URI is velmora-file:<folder> writes every job, unchanged (the program
# sends PDF), as <folder>/job-<id>.pdf.
# Arguments from CUPS: job-id user title copies options [file]
if [ $# -eq 0 ]; then
  echo 'file velmora-file:/ "Velmora test printer" "Velmora test printer"'
  exit 0
fi
folder=${DEVICE_URI#velmora-file:}
if [ ! -d "$folder" ]; then
  echo "ERROR: no folder $folder for the jobs of $DEVICE_URI" >&2
  exit 1
fi
out="$folder/job-$1.pdf"
if [ -n "$6" ]; then cat "$6" >"$out.part" || exit 1; else cat >"$out.part" || exit 1; fi
chmod 644 "$out.part" && mv "$out.part" "$out"
