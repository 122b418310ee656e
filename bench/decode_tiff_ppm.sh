#!/usr/bin/env bash
# Decode speed of big TIFF and PPM files: 6000 x 4000 pixels, uncompressed
# and PackBits TIFF and binary PPM, each converted to BMP by vistamo-cli,
# by ImageMagick and by netpbm pipelines, timed by hyperfine.
# Usage: bench/decode_tiff_ppm.sh BUILD_DIR [WORK_DIR]   (BUILD_DIR: a Release build)
set -euo pipefail

cli="$(cd "$1" && pwd)/cli/vistamo-cli"
work="${2:-$(mktemp -d)}"
mkdir -p "$work"
cd "$work"

# A photograph-like picture (smooth areas, no long runs) and a drawing-like
# one (flat areas: PackBits packs well).
if [ ! -f photo.ppm ]; then
  /usr/bin/convert -seed 7 -size 64x48 plasma:fractal -depth 8 -resize '6000x4000!' photo.ppm
  /usr/bin/convert -size 6000x4000 xc:white -fill navy -draw 'rectangle 500,400 5500,3600' \
    -fill orange -draw 'circle 3000,2000 3000,3200' -depth 8 drawing.ppm
fi
"$cli" convert --pxm-binary photo.ppm photo_p6.ppm
"$cli" convert photo.ppm photo.tif
"$cli" convert --tiff-compression packbits photo.ppm photo_packbits.tif
"$cli" convert --tiff-compression packbits drawing.ppm drawing_packbits.tif
ls -l photo_p6.ppm photo.tif photo_packbits.tif drawing_packbits.tif

for input in photo.tif photo_packbits.tif drawing_packbits.tif; do
  hyperfine --warmup 1 --runs 5 \
    -n "vistamo-cli $input" "$cli convert $input out_v.bmp" \
    -n "ImageMagick $input" "/usr/bin/convert $input out_m.bmp" \
    -n "netpbm $input" "tifftopnm $input 2>/dev/null | ppmtobmp > out_n.bmp 2>/dev/null"
done
hyperfine --warmup 1 --runs 5 \
  -n "vistamo-cli photo_p6.ppm" "$cli convert photo_p6.ppm out_v.bmp" \
  -n "ImageMagick photo_p6.ppm" "/usr/bin/convert photo_p6.ppm out_m.bmp" \
  -n "netpbm photo_p6.ppm" "ppmtobmp photo_p6.ppm > out_n.bmp 2>/dev/null"
