#!/usr/bin/python3
"""Compares Vistamo's renderings of the WMF and EMF samples with independent
renderers: libwmf (wmf2gd) for WMF, Inkscape's EMF import for EMF.

Each valid sample of MANIFEST.tsv is converted to PNG by vistamo-cli at its
own size, and by the reference renderer at the same size. Both are blurred
with a Gaussian of radius 2 and compared by their mean absolute difference
per channel (0..255). The blur removes what the renderers legitimately do
differently (anti-aliasing, hinting, one-pixel offsets of edges); text in
another font still differs a little, a missing or misplaced shape or fill
differs a lot. A picture passes at a difference up to the threshold: 12
lies above what font substitution and edge placement cost on the samples
that agree by eye (at most about 8) and below a missing filled area or a
wrong mapping (20 and more).

Renderings and contact sheets (ours | reference, one row per file) are
written to the output folder. Files whose reference tool is missing are
skipped. Prints "N passed, N failed, N skipped" last; exits 1 on failures.
"""
import argparse
import csv
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image, ImageDraw, ImageFilter
except ImportError:
    print("Pillow (python3-pil) is missing; nothing compared")
    print("0 passed, 0 failed, 0 skipped")
    sys.exit(0)

Image.MAX_IMAGE_PIXELS = None
# Pictures are compared at most this large on their longer side.
LARGEST = 2000

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def run(argv, timeout=120):
    try:
        r = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return r.returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def reference(kind, src, dst, width, height):
    if kind == "WMF":
        if not shutil.which("wmf2gd"):
            return None
        ok = run(["wmf2gd", "--maxwidth=%d" % width, "--maxheight=%d" % height, "--maxsize", "-t", "png",
                  "-o", dst, src])
    else:
        if not shutil.which("inkscape"):
            return None
        ok = run(["inkscape", "--export-type=png", "--export-width=%d" % width, "--export-height=%d" % height,
                  "--export-background=white", "--export-background-opacity=1", "-o", dst, src])
    return ok and os.path.exists(dst)


def flatten(path, size=None):
    im = Image.open(path)
    if im.mode in ("RGBA", "LA", "P"):
        im = im.convert("RGBA")
        back = Image.new("RGBA", im.size, (255, 255, 255, 255))
        back.alpha_composite(im)
        im = back
    im = im.convert("RGB")
    if size and im.size != size:
        im = im.resize(size, Image.LANCZOS)
    return im


def difference(ours, ref):
    a = ours.filter(ImageFilter.GaussianBlur(2)).tobytes()
    b = ref.filter(ImageFilter.GaussianBlur(2)).tobytes()
    return sum(abs(x - y) for x, y in zip(a, b)) / max(1, len(a))


def contact_sheets(rows, out, stem, per_page=12, cell=(260, 190)):
    pages = []
    for start in range(0, len(rows), per_page):
        chunk = rows[start:start + per_page]
        sheet = Image.new("RGB", (2 * cell[0] + 30, len(chunk) * (cell[1] + 20)), (200, 200, 200))
        draw = ImageDraw.Draw(sheet)
        for i, (name, ours, ref, score) in enumerate(chunk):
            y = i * (cell[1] + 20)
            draw.text((4, y + 2), "%s  difference %.1f   (left: ours, right: reference)" % (name, score), fill=(0, 0, 0))
            for j, im in enumerate((ours, ref)):
                t = im.copy()
                t.thumbnail(cell)
                sheet.paste(t, (10 + j * (cell[0] + 10), y + 16))
        path = os.path.join(out, "%s_%d.png" % (stem, len(pages) + 1))
        sheet.save(path)
        pages.append(path)
    return pages


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--cli", default=os.path.join(ROOT, "build", "release", "cli", "vistamo-cli"))
    ap.add_argument("--data", default=os.environ.get("VISTAMO_TEST_DATA_DIR",
                                                     os.path.join(ROOT, "..", "shared", "testimages")))
    ap.add_argument("--out", default="/tmp/vistamo-metafile-compare")
    ap.add_argument("--threshold", type=float, default=12.0)
    ap.add_argument("--only", choices=["WMF", "EMF"])
    args = ap.parse_args()

    manifest = os.path.join(args.data, "MANIFEST.tsv")
    if not os.path.exists(manifest) or not os.path.exists(args.cli):
        print("test images or vistamo-cli not found; nothing compared")
        print("0 passed, 0 failed, 0 skipped")
        return 0
    os.makedirs(args.out, exist_ok=True)
    entries = []
    with open(manifest, newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            kind = row["format"][:3]
            if kind in ("WMF", "EMF") and row["expected"] == "valid" and (not args.only or args.only == kind):
                entries.append((kind, row["suite"], row["path"]))

    passed = failed = skipped = 0
    sheets = {"WMF": [], "EMF": []}
    for kind, suite, rel in entries:
        src = os.path.join(args.data, suite, rel)
        name = "%s_%s" % (suite, rel.replace("/", "_"))
        ours_png = os.path.join(args.out, name + ".ours.png")
        ref_png = os.path.join(args.out, name + ".ref.png")
        if not run([args.cli, "convert", src, ours_png]):
            print("FAILED %s: vistamo-cli could not convert it" % name)
            failed += 1
            continue
        ours = flatten(ours_png)
        if max(ours.size) > LARGEST:
            f = LARGEST / max(ours.size)
            ours = ours.resize((max(1, round(ours.size[0] * f)), max(1, round(ours.size[1] * f))), Image.LANCZOS)
        got = reference(kind, src, ref_png, *ours.size)
        if got is None:
            skipped += 1
            continue
        if not got:
            print("skipped %s: the reference renderer made nothing" % name)
            skipped += 1
            continue
        ref = flatten(ref_png, ours.size)
        score = difference(ours, ref)
        verdict = "ok" if score <= args.threshold else "DIFFERS"
        print("%-8s %-60s %4dx%-4d difference %6.2f" % (verdict, name, ours.size[0], ours.size[1], score))
        if score <= args.threshold:
            passed += 1
        else:
            failed += 1
        sheets[kind].append((name, ours, ref, score))
    for kind, rows in sheets.items():
        if rows:
            for page in contact_sheets(rows, args.out, "contact_" + kind.lower()):
                print("contact sheet:", page)
    print("%d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
