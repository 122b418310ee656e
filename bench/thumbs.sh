#!/usr/bin/env bash
# vistamo-cli thumbs beside vipsthumbnail, and a contact sheet, timed in one
# run:
#   1. N JPEG files of 6000x4000 to 128-pixel thumbnails: vistamo-cli thumbs
#      with -j 2 and -j 1, and vipsthumbnail -s 128;
#   2. a sheet of the N files at S = 96 (time and peak memory).
#
#   bench/thumbs.sh [BUILD_DIR] [WORK_DIR] [N] [RUNS]
#
# BUILD_DIR is a Release build (default build/release). The picture (three
# bands of blurred noise) is made by vips once and kept in WORK_DIR; the N
# inputs are hard links to it. Needs hyperfine and libvips-tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=${2:-$(mktemp -d)}
count=${3:-200}
runs=${4:-3}
cli="$build/cli/vistamo-cli"
mkdir -p "$work"
cd "$work"

if [ ! -f base.jpg ]; then
  vips gaussnoise n1.v 6000 4000 --sigma 60 --mean 128
  vips gaussnoise n2.v 6000 4000 --sigma 60 --mean 100
  vips gaussnoise n3.v 6000 4000 --sigma 60 --mean 150
  vips bandjoin "n1.v n2.v n3.v" rgb.v
  vips gaussblur rgb.v blur.v 1.5
  vips cast blur.v blur8.v uchar
  vips copy blur8.v 'base.jpg[Q=90]' --interpretation srgb
  rm -f ./*.v
fi
rm -rf src && mkdir src
for i in $(seq -w 1 "$count"); do ln base.jpg "src/p$i.jpg"; done

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -w 1 -r "$runs" --export-json thumbs.json \
  --prepare 'rm -rf t_ours; mkdir t_ours' -n "vistamo-cli thumbs --size 128 -j 2" \
  "$cli thumbs src -o t_ours --size 128 --format jpg -j 2 -q" \
  --prepare 'rm -rf t_ours; mkdir t_ours' -n "vistamo-cli thumbs --size 128 -j 1" \
  "$cli thumbs src -o t_ours --size 128 --format jpg -j 1 -q" \
  --prepare 'rm -rf t_vips; mkdir t_vips' -n "vipsthumbnail -s 128" \
  "vipsthumbnail -s 128 -o $work/t_vips/%s.jpg src/*.jpg"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

/usr/bin/time -f "sheet of $count at S=96: %e s, peak memory %M KB" \
  "$cli" sheet src -o sheet.jpg --size 96 --shadow --border red --sharpen 70 --title "Benchmark" -j 2
"$cli" info sheet.jpg | grep -E "Width|Height"
