#!/usr/bin/env bash
# Starts Vistamo on a picture of four coloured quadrants under a virtual X
# server, grabs the whole screen and checks that the image pane shows the
# picture's pixels and that the main window carries its title.
# Usage: pane_screenshot.sh VISTAMO OUTDIR    (exit 77: cannot run here)
set -euo pipefail
vistamo=$1
out=$2
for tool in xvfb-run xauth import xwininfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (Debian packages xvfb, xauth, imagemagick, x11-utils)"
    exit 77
  fi
done
python=/usr/bin/python3
if ! "$python" -c 'import PIL' 2>/dev/null; then
  echo "SKIP: Pillow for $python is not installed (python3-pil)"
  exit 77
fi

rm -rf "$out"
mkdir -p "$out/home" "$out/pictures"
# A runtime folder of its own: a Vistamo running elsewhere must not be the
# one handed the picture.
mkdir -m 700 "$out/runtime"
picture="$out/pictures/quadrants.png"
"$python" - "$picture" <<'PY'
import sys
from PIL import Image
im = Image.new("RGB", (400, 300))
for box, colour in (((0, 0, 200, 150), (255, 0, 0)), ((200, 0, 400, 150), (0, 255, 0)),
                    ((0, 150, 200, 300), (0, 0, 255)), ((200, 150, 400, 300), (255, 255, 0))):
    im.paste(colour, box)
im.save(sys.argv[1])
PY

export VISTAMO_SHOT_OUT="$out" VISTAMO_SHOT_PROGRAM="$vistamo" VISTAMO_SHOT_PICTURE="$picture"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  set -u
  out=$VISTAMO_SHOT_OUT
  HOME="$out/home" XDG_CONFIG_HOME="$out/home/.config" XDG_DATA_HOME="$out/home/.local/share" \
    XDG_CACHE_HOME="$out/home/.cache" XDG_RUNTIME_DIR="$out/runtime" "$VISTAMO_SHOT_PROGRAM" "$VISTAMO_SHOT_PICTURE" >"$out/vistamo.log" 2>&1 &
  pid=$!
  for i in $(seq 1 120); do
    xwininfo -root -tree 2>/dev/null | grep -q "\"Vistamo 7.75 by Corvane Software\"" && break
    sleep 0.25
  done
  sleep 7  # the splash screen stays 6 seconds; the picture loads meanwhile
  xwininfo -root -tree >"$out/windows.txt" 2>&1
  import -window root "$out/screen.png"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exit 0
'

if ! grep -q '"Vistamo 7.75 by Corvane Software"' "$out/windows.txt"; then
  echo "FAIL: no window titled \"Vistamo 7.75 by Corvane Software\"; windows were:"
  grep '"' "$out/windows.txt" | head -20
  echo "program output:"
  head -20 "$out/vistamo.log"
  exit 1
fi

"$python" - "$out/screen.png" <<'PY'
import sys
from PIL import Image, ImageChops, ImageFilter
screen = Image.open(sys.argv[1]).convert("RGB")
names = {"red": (255, 0, 0), "green": (0, 255, 0), "blue": (0, 0, 255), "yellow": (255, 255, 0)}
boxes = {}
for name, colour in names.items():
    # Pixels of exactly this colour, without specks smaller than 5 x 5
    # (toolbar icons and the like).
    diff = ImageChops.difference(screen, Image.new("RGB", screen.size, colour)).convert("L")
    mask = diff.point(lambda v: 255 if v == 0 else 0).filter(ImageFilter.MinFilter(5)).filter(ImageFilter.MaxFilter(5))
    boxes[name] = mask.getbbox()
    print(name, boxes[name])
if None in boxes.values():
    sys.exit("FAIL: the pane does not show every quadrant of the picture")
r, g, b, y = (boxes[n] for n in ("red", "green", "blue", "yellow"))
w, h = r[2] - r[0], r[3] - r[1]
ok = w >= 20 and h >= 15 and abs(w * 3 - h * 4) <= 8  # the picture's proportions
for other in (g, b, y):
    ok = ok and abs((other[2] - other[0]) - w) <= 1 and abs((other[3] - other[1]) - h) <= 1
ok = ok and abs(g[0] - r[2]) <= 1 and abs(g[1] - r[1]) <= 1   # green right of red
ok = ok and abs(b[1] - r[3]) <= 1 and abs(b[0] - r[0]) <= 1   # blue below red
ok = ok and abs(y[0] - b[2]) <= 1 and abs(y[1] - g[3]) <= 1   # yellow below green
if not ok:
    sys.exit("FAIL: the quadrants are not laid out as in the picture")
print("pane shows the picture at", r[0], r[1], "size", 2 * w, "x", 2 * h)
PY
