#!/usr/bin/env bash
# Today's formats beside their libraries' own tools, timed in one run:
#   1. decoding one 6000 x 4000 picture of each format to a file:
#      vistamo-cli convert beside dwebp, avifdec, heif-convert, djxl and
#      rsvg-convert (each tool writes the output it writes fastest; where it
#      cannot write PPM, vistamo-cli writes what it writes);
#   2. 128-pixel thumbnails of 200 such files: vistamo-cli thumbs beside
#      vipsthumbnail for the formats vips reads here (WebP, JPEG XL, SVG).
#
#   bench/new_formats.sh [BUILD_DIR] [WORK_DIR] [N] [RUNS]
#
# BUILD_DIR is a Release build (default build/release). The picture (three
# bands of blurred noise, as bench/thumbs.sh makes it) is made by vips once
# and encoded by each format's own encoder; the SVG draws 30,000 shapes over
# the same size. Needs hyperfine, libvips-tools and the formats' tools.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=${2:-$(mktemp -d)}
count=${3:-200}
runs=${4:-3}
cli="$build/cli/vistamo-cli"
mkdir -p "$work"
cd "$work"

if [ ! -f base.png ]; then
  vips gaussnoise n1.v 6000 4000 --sigma 60 --mean 128
  vips gaussnoise n2.v 6000 4000 --sigma 60 --mean 100
  vips gaussnoise n3.v 6000 4000 --sigma 60 --mean 150
  vips bandjoin "n1.v n2.v n3.v" rgb.v
  vips gaussblur rgb.v blur.v 1.5
  vips cast blur.v blur8.v uchar
  vips copy blur8.v base.png --interpretation srgb
  rm -f ./*.v
fi
[ -f base.webp ] || cwebp -quiet -q 80 base.png -o base.webp
[ -f base.avif ] || avifenc -j all -s 8 base.png base.avif >/dev/null
[ -f base.heic ] || heif-enc -q 80 base.png -o base.heic >/dev/null
[ -f base.jxl ] || cjxl base.png base.jxl -d 1 >/dev/null 2>&1
if [ ! -f base.svg ]; then
  /usr/bin/python3 - <<'PY'
import random
random.seed(25)
out = ['<svg xmlns="http://www.w3.org/2000/svg" width="6000" height="4000">']
for i in range(30000):
    x, y, r = random.randrange(6000), random.randrange(4000), random.randrange(5, 120)
    c = '#%06x' % random.randrange(1 << 24)
    if i % 2:
        out.append('<circle cx="%d" cy="%d" r="%d" fill="%s" fill-opacity="0.6"/>' % (x, y, r, c))
    else:
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>' % (x, y, 2 * r, r, c))
out.append('</svg>')
open('base.svg', 'w').write('\n'.join(out))
PY
fi
ls -l base.*
echo "the SVG is drawn at: $("$cli" info base.svg | grep -E '^Extra' || true) (empty: its own size)"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -w 1 -r "$runs" --export-json decode.json \
  -n "vistamo-cli webp->ppm" "$cli convert base.webp out_ours.ppm -q" \
  -n "dwebp -ppm" "dwebp -quiet base.webp -ppm -o out_dwebp.ppm" \
  -n "vistamo-cli avif->ppm" "$cli convert base.avif out_ours.ppm -q" \
  -n "avifdec -j all (png, no compression)" "avifdec -j all --png-compress 0 base.avif out_avifdec.png" \
  -n "vistamo-cli heic->ppm" "$cli convert base.heic out_ours.ppm -q" \
  -n "heif-convert (y4m, no RGB)" "heif-convert base.heic out_heif.y4m" \
  -n "heif-convert (png)" "heif-convert base.heic out_heif.png" \
  -n "vistamo-cli jxl->ppm" "$cli convert base.jxl out_ours.ppm -q" \
  -n "djxl (ppm)" "djxl base.jxl out_djxl.ppm" \
  -n "vistamo-cli svg->png" "$cli convert base.svg out_ours.png -q" \
  -n "rsvg-convert (png)" "rsvg-convert base.svg -o out_rsvg.png"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

for ext in webp jxl svg avif heic; do
  rm -rf "src_$ext" && mkdir "src_$ext"
  for i in $(seq -w 1 "$count"); do ln "base.$ext" "src_$ext/p$i.$ext"; done
done
thumb_args=()
for ext in webp jxl svg; do
  thumb_args+=(--prepare "rm -rf t_ours; mkdir t_ours" -n "vistamo-cli thumbs $ext -j 2"
    "$cli thumbs src_$ext/*.$ext -o t_ours --size 128 --format jpg -j 2 -q"
    --prepare "rm -rf t_vips; mkdir t_vips" -n "vipsthumbnail $ext"
    "vipsthumbnail -s 128 -o $work/t_vips/%s.jpg src_$ext/*.$ext")
done
for ext in avif heic; do
  thumb_args+=(--prepare "rm -rf t_ours; mkdir t_ours" -n "vistamo-cli thumbs $ext -j 2 (vips here reads no HEIF)"
    "$cli thumbs src_$ext/*.$ext -o t_ours --size 128 --format jpg -j 2 -q")
done
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
hyperfine -w 0 -r 1 --export-json thumbs.json "${thumb_args[@]}"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
