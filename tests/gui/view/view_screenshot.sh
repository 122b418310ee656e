#!/usr/bin/env bash
# Runs view_screenshot in one of its modes under a virtual X server; the
# program grabs the screen into OUTDIR/MODE.png and checks its pixels.
# Usage: view_screenshot.sh PROGRAM MODE OUTDIR    (exit 77: cannot run here)
set -euo pipefail
program=$1
mode=$2
out=$3
for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xauth)"
    exit 77
  fi
done
rm -rf "$out"
mkdir -p "$out/home"
HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share" \
  XDG_CACHE_HOME="$out/home/.cache" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24" "$program" "$mode" "$out/$mode.png"
