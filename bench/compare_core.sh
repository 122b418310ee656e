#!/usr/bin/env bash
# Runs bench_core and the same jobs done by ImageMagick (timed with hyperfine)
# in one go and prints both with their ratio.
#
#   bench/compare_core.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR is a Release build with -DVISTAMO_BUILD_BENCH=ON (default build-rel).
# ImageMagick reads PPM files (cheap to decode) and writes to null:, so no
# encoding is timed; the plain decode ("convert in.ppm null:") is timed
# separately and subtracted. Both sides report their fastest run. ImageMagick
# runs once with MAGICK_THREAD_LIMIT=1 and once with its default thread count.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-rel}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"

[ -f in.ppm ] || convert -size 6000x4000 xc:gray +noise Random -depth 8 in.ppm
[ -f small.ppm ] || convert -size 1500x1000 xc:gray +noise Random -depth 8 small.ppm

"$build/bench/bench_core" --benchmark_repetitions=5 \
  --benchmark_format=json --benchmark_out=core.json --benchmark_out_format=json > /dev/null

run_im() {
  hyperfine -N -w 1 -r "$1" --export-json "$2" \
    -n decode 'convert in.ppm null:' \
    -n decode_small 'convert small.ppm null:' \
    -n point 'convert in.ppm -filter point -resize 600x400! null:' \
    -n triangle 'convert in.ppm -filter triangle -resize 600x400! null:' \
    -n box 'convert in.ppm -filter box -resize 600x400! null:' \
    -n enlarge 'convert small.ppm -filter triangle -resize 6000x4000! null:' \
    -n colors 'convert in.ppm -dither FloydSteinberg -colors 252 null:' \
    -n rotate 'convert in.ppm -rotate 30 null:' \
    -n flop 'convert in.ppm -flop null:' > /dev/null
}
MAGICK_THREAD_LIMIT=1 run_im 5 im_1.json
run_im 5 im_default.json

/usr/bin/python3 - <<'EOF'
import json
# Minimum of the runs on both sides: the machine is shared, and the fastest
# run is the one least disturbed by other work.
core = {}
for b in json.load(open("core.json"))["benchmarks"]:
    if b.get("run_type") == "iteration":
        name = b["run_name"]
        core[name] = min(core.get(name, float("inf")), b["real_time"])  # milliseconds
def im(path):
    return {r["command"]: min(r["times"]) * 1000 for r in json.load(open(path))["results"]}
one, dflt = im("im_1.json"), im("im_default.json")
jobs = [
    ("shrink 6000x4000->600x400 smFast | -filter point", "BM_StretchShrink/0", "point", "decode"),
    ("shrink 6000x4000->600x400 smMedium | -filter triangle", "BM_StretchShrink/1", "triangle", "decode"),
    ("shrink 6000x4000->600x400 smPrecise | -filter box", "BM_StretchShrink/2", "box", "decode"),
    ("enlarge 1500x1000->6000x4000 smPrecise | -filter triangle", "BM_StretchEnlargePrecise", "enlarge", "decode_small"),
    ("252 colours, optimised palette + dither | -colors 252", "BM_CopyFromOptimized252Dithered", "colors", "decode"),
    ("rotate 30 bilinear | -rotate 30", "BM_Rotate30Bilinear", "rotate", "decode"),
    ("mirror horizontal | -flop", "BM_MirrorHorizontal", "flop", "decode"),
]
print("decode baseline (ms): in.ppm %.0f / %.0f, small.ppm %.0f / %.0f  (1 thread / default)" %
      (one["decode"], dflt["decode"], one["decode_small"], dflt["decode_small"]))
print("%-60s %9s %11s %7s %11s %7s" % ("job", "engine ms", "IM 1thr ms", "ratio", "IM dflt ms", "ratio"))
for name, c, i, base in jobs:
    e = core[c]
    a = one[i] - one[base]
    d = dflt[i] - dflt[base]
    print("%-60s %9.1f %11.1f %7.1f %11.1f %7.1f" % (name, e, a, a / e, d, d / e))
EOF
