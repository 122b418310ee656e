#!/usr/bin/env bash
# Decodes a 4000x3000 8-bit GIF and writes it as BMP, with vistamo-cli and
# with ImageMagick, timed together by hyperfine after checking that both give
# the same pixels.
#
#   bench/decode_gif.sh [BUILD_DIR] [WORK_DIR]
#
# BUILD_DIR is a Release build (default build-rel). The picture (gradient,
# blurred noise and a fractal, reduced to 256 colours) is made by Pillow once
# and kept in WORK_DIR.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build-rel}" && pwd)
work=${2:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"

[ -f big.gif ] || /usr/bin/python3 - <<'PY'
from PIL import Image
w, h = 4000, 3000
noise = Image.effect_noise((w // 8, h // 8), 64).resize((w, h), Image.BICUBIC)
ramp = Image.linear_gradient('L').resize((w, h))
fractal = Image.effect_mandelbrot((w, h), (-2, -1.2, 1, 1.2), 60)
Image.merge('RGB', (ramp, noise, fractal)).convert('P', palette=Image.ADAPTIVE, colors=256).save('big.gif')
PY

"$build/cli/vistamo-cli" convert big.gif ours.bmp
/usr/bin/convert big.gif theirs.bmp
/usr/bin/python3 -c "
from PIL import Image
a = Image.open('ours.bmp').convert('RGB').tobytes()
b = Image.open('theirs.bmp').convert('RGB').tobytes()
raise SystemExit(0 if a == b else 'pixels differ')"

hyperfine -N --warmup 2 --runs 10 \
  -n vistamo-cli "$build/cli/vistamo-cli convert big.gif ours.bmp" \
  -n ImageMagick "/usr/bin/convert big.gif theirs.bmp"
