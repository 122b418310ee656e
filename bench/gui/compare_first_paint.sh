#!/usr/bin/env bash
# Vistamo's image pane beside feh on one picture, under a virtual X server:
# time until the picture is first on screen and peak memory of each.
# Usage: compare_first_paint.sh BENCH_PROGRAM PICTURE
#   BENCH_PROGRAM: pane_first_paint_bench from a Release build with
#   -DVISTAMO_BUILD_BENCH=ON. feh is optional (Debian package feh).
set -euo pipefail
bench=$1
picture=$2
export BENCH="$bench" PICTURE="$picture"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  echo "== Vistamo image pane (1000 x 700)"
  /usr/bin/time -f "peak RSS %M KiB, wall %e s" env QT_QPA_PLATFORM=xcb "$BENCH" "$PICTURE" 1000 700 2>&1 | grep -v QStandardPaths
  if command -v feh >/dev/null; then
    echo "== feh (1000 x 700 window, scaled down)"
    tmp=$(mktemp)
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$tmp" feh -g 1000x700 --scale-down "$PICTURE" &
    timepid=$!
    shown=""
    for i in $(seq 1 4000); do
      if xwininfo -root -tree 2>/dev/null | grep -q "feh \\["; then shown=$(date +%s%N); break; fi
      kill -0 "$timepid" 2>/dev/null || break
      sleep 0.005
    done
    if [ -n "$shown" ]; then
      echo "window shown       $(( (shown - start) / 1000000 )) ms after start"
    else
      echo "feh showed no window"
    fi
    sleep 1
    child=$(pgrep -P "$timepid" || true)
    [ -n "$child" ] && kill "$child"
    wait "$timepid" 2>/dev/null || true
    echo "peak RSS $(tail -n 1 "$tmp") KiB"
    rm -f "$tmp"
  fi
'
