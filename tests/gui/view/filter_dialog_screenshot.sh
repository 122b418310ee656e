#!/usr/bin/env bash
# Shows the HSV filter dialog with its live preview under a virtual X server;
# the test program moves the hue bar, grabs the screen into OUTDIR and checks
# that the preview on screen shows the picture with its hues turned.
# Usage: filter_dialog_screenshot.sh TST_FILTER_PREVIEW OUTDIR   (exit 77: cannot run here)
set -euo pipefail
program=$1
out=$2
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "SKIP: xvfb-run is not installed (Debian package xvfb)"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
VISTAMO_SHOT_OUT="$out" QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$program" screenshotUnderX
if [ ! -s "$out/filter_dialog.png" ]; then
  echo "FAIL: no screenshot in $out"
  exit 1
fi
echo "screenshot: $out/filter_dialog.png"
