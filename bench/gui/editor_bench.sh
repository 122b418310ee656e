#!/usr/bin/env bash
# The editor's timings on a 6000 x 4000 JPEG under a virtual X server, and
# ImageMagick's sharpen of the same picture (sigma 0.75, the dialog's
# default) for comparison.
# Usage: editor_bench.sh BENCH_PROGRAM [PICTURE]
#   BENCH_PROGRAM: editor_bench from a Release build with -DVISTAMO_BUILD_BENCH=ON.
#   Without PICTURE a 6000 x 4000 JPEG is made with ImageMagick.
set -euo pipefail
bench=$1
picture=${2:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ -z "$picture" ]; then
  picture=$tmp/large.jpg
  convert -size 6000x4000 plasma:fractal -seed 7 -quality 90 "$picture"
fi
echo "== Vistamo image editor"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
  /usr/bin/time -f "process peak RSS %M KiB" "$bench" "$picture" 2>&1 | grep -v QStandardPaths
echo "== convert -sharpen 0x0.75 (read, sharpen, write as PPM to /dev/null)"
/usr/bin/time -f "wall %e s, peak RSS %M KiB" convert "$picture" -sharpen 0x0.75 ppm:/dev/null
echo "== convert read only (the decode share of the line above)"
/usr/bin/time -f "wall %e s, peak RSS %M KiB" convert "$picture" ppm:/dev/null
