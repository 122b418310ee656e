#!/usr/bin/env bash
# vistamo-cli as a batch converter beside ImageMagick and vips, timed by
# hyperfine in one run:
#   1. N JPEG files of 6000x4000 to PNG fitted into 800x600: vistamo-cli with
#      -j 2, mogrify, and vips resize in a loop;
#   2. the same files to 128-pixel JPEG thumbnails: vistamo-cli --thumbnail
#      and vipsthumbnail;
#   3. a 6000x4000 PPM to PNG through a pipe and from file to file.
#
#   bench/cli_batch.sh [BUILD_DIR] [WORK_DIR] [N] [RUNS]
#
# BUILD_DIR is a Release build (default build/release). The picture
# (gradient, blurred noise and a fractal) is made by Pillow once and kept in
# WORK_DIR; the N inputs are hard links to it. Needs hyperfine, imagemagick
# and libvips-tools. N defaults to 200, RUNS to 1: the first job alone takes
# minutes per tool on two cores.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=${2:-$(mktemp -d)}
count=${3:-200}
runs=${4:-1}
cli="$build/cli/vistamo-cli"
mkdir -p "$work"
cd "$work"

[ -f photo.jpg ] || /usr/bin/python3 "$here/bench_photo.py" photo.jpg big.ppm
rm -rf in && mkdir in
for i in $(seq -w 1 "$count"); do ln photo.jpg "in/p$i.jpg"; done

# vips resize takes a factor: 800 / 6000 fits 6000x4000 into 800x600 (800x533).
vips_loop='for f in in/*.jpg; do b=${f##*/}; vips resize "$f" "out_vips/${b%.jpg}.png" 0.1333333; done'

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# One --prepare per command, in the order of the commands.
hyperfine -r "$runs" --export-json batch.json \
  --prepare 'rm -rf out_ours; mkdir out_ours' -n "vistamo-cli -j 2" \
  "$cli convert in/*.jpg -o out_ours/ --format png --resize 800x600 -j 2 --quiet" \
  --prepare 'rm -rf out_im; mkdir out_im' -n "mogrify" "mogrify -path out_im -format png -resize 800x600 in/*.jpg" \
  --prepare 'rm -rf out_vips; mkdir out_vips' -n "vips resize loop" "$vips_loop"

hyperfine -r "$((runs + 2))" --export-json thumbs.json \
  --prepare 'rm -rf thumb_ours; mkdir thumb_ours' -n "vistamo-cli --thumbnail 128 -j 2" \
  "$cli convert in/*.jpg -o thumb_ours/ --format jpg --thumbnail 128 -j 2 --quiet" \
  --prepare 'rm -rf thumb_ours; mkdir thumb_ours' -n "vistamo-cli --thumbnail 128 -j 1" \
  "$cli convert in/*.jpg -o thumb_ours/ --format jpg --thumbnail 128 -j 1 --quiet" \
  --prepare 'rm -rf thumb_vips; mkdir thumb_vips' -n "vipsthumbnail -s 128" \
  "vipsthumbnail -s 128 -o $work/thumb_vips/%s.jpg in/*.jpg"

hyperfine -w 1 -r 5 --export-json pipe.json \
  -n "file to file" "$cli convert big.ppm file.png" \
  -n "pipe" "cat big.ppm | $cli convert - png:- > pipe.png"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

first=p$(seq -w 1 "$count" | head -1)
"$cli" info --format json "out_ours/$first.png" "out_im/$first.png" "out_vips/$first.png" \
  "thumb_ours/$first.jpg" "thumb_vips/$first.jpg"
cmp -s file.png pipe.png && echo "pipe and file outputs are identical"
