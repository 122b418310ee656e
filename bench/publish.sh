#!/usr/bin/env bash
# vistamo-cli publish beside a shell loop of vipsthumbnail making the same
# two sizes:
#   N JPEG files of 6000x4000 into a gallery with Max Size 1600 and 96-pixel
#   thumbnails (vistamo-cli on all cores), and vipsthumbnail twice per file
#   (1600 and 96) in a plain loop. Wall time and peak memory of each.
#
#   bench/publish.sh [BUILD_DIR] [WORK_DIR] [N]
#
# BUILD_DIR is a Release build (default build/release). The picture is made
# by Pillow (bench_photo.py) once and kept in WORK_DIR; the N inputs are hard links to it.
# Needs libvips-tools and python3-pil. N defaults to 200.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/release}" && pwd)
work=${2:-$(mktemp -d)}
count=${3:-200}
cli="$build/cli/vistamo-cli"
mkdir -p "$work"
cd "$work"

[ -f photo.jpg ] || /usr/bin/python3 "$here/bench_photo.py" photo.jpg
rm -rf in && mkdir in
for i in $(seq -w 1 "$count"); do ln photo.jpg "in/p$i.jpg"; done

measure() {  # label, command...: wall seconds and peak resident memory
  local label=$1
  shift
  /usr/bin/time -f "$label: %e s wall, %M KiB peak" "$@" 2>&1 >/dev/null | tail -1
}

rm -rf gallery
measure "vistamo-cli publish (-j $(nproc))" "$cli" publish in -o gallery --max 1600 --thumb 96 -q
rm -rf vips && mkdir vips
# vipsthumbnail names its output relative to the input's folder: absolute.
measure "vipsthumbnail loop (1600 and 96)" bash -c '
  for f in in/*.jpg; do
    vipsthumbnail "$f" --size 1600x1600 -o "$PWD/vips/%s.jpg[Q=80]"
    vipsthumbnail "$f" --size 96x96 -o "$PWD/vips/tm_%s.jpg[Q=80]"
  done'
echo "gallery files: $(ls gallery | wc -l), vips files: $(ls vips | wc -l)"
