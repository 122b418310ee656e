/*
 * Computes the view's geometry without widget state. ArrangeLayout sizes the picture box for the
 * stretch rule and then centres it, ScrollBarsFor and AutoSizeFor decide which scroll bars are
 * counted, and TileRange, the coordinate maps and FitIntoSquare cover the rest. CutSide holds
 * sides to 0..kMaxPicBoxSide, and 64-bit intermediates keep sums and products from overflowing.
 * The bar loops run twice because one bar shrinks the other axis and can make it need a bar too.
 */
#include "view/view_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::int64_t RoundHalfEven(Extended value) {
  const Extended r = std::nearbyintl(value);  // default rounding: to nearest, ties to even
  // Out-of-range values saturate to the int64 ends, since casting an out-of-range floating value
  // is undefined.
  if (r >= static_cast<Extended>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (r <= static_cast<Extended>(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

namespace {

int CutSide(Extended v) {
  if (!(v > 0)) return 0;  // also NaN
  if (v >= kMaxPicBoxSide) return kMaxPicBoxSide;
  return static_cast<int>(v);
}

int Trunc(Extended v) { return CutSide(std::truncl(v)); }

struct TFitState {
  const TArrangeInput& in;
  Extended ra, ri;
  int w, h;
  Extended s;

  void Fit() {
    // ra is the area's width over height and ri the image's. A relatively taller image fills the
    // height: 200 x 400 in 300 x 300 gives h 300, w 150, s 0.75.
    if (ri <= ra) {
      h = in.availHeight;
      w = Trunc(static_cast<Extended>(in.availHeight) * ri);
      s = static_cast<Extended>(in.availHeight) / in.imageHeight;
    } else {
      w = in.availWidth;
      h = Trunc(static_cast<Extended>(in.availWidth) / ri);
      s = static_cast<Extended>(in.availWidth) / in.imageWidth;
    }
  }

  // The picture fills the area across its relatively shorter side and
  // scrolls along the other.
  void LongerEdge() {
    Fit();
    // A fit that fills the area less the bars stands. Otherwise the image is refitted across the
    // area less the other axis's bar: 200 x 400 in 300 x 300 with vBar 16 becomes 284 x 568 at
    // scale 1.42.
    if (w >= in.availWidth - in.vBar && h >= in.availHeight - in.hBar) return;
    if (ri < ra) {
      w = std::max(in.availWidth - in.vBar, 0);
      h = Trunc(w / ri);
      s = static_cast<Extended>(w) / in.imageWidth;
    } else {
      h = std::max(in.availHeight - in.hBar, 0);
      w = Trunc(h * ri);
      s = static_cast<Extended>(h) / in.imageHeight;
    }
  }

  bool ShrinkLongerEdgeApplies() const {
    const int iw = in.imageWidth, ih = in.imageHeight, aw = in.availWidth, ah = in.availHeight;
    return (iw > aw && ih > ah - in.hBar) || (iw > aw - in.vBar && ih > ah);
  }
};

}  // namespace

TArrangeResult ArrangeLayout(const TArrangeInput& in) {
  TArrangeResult r;
  // With no usable image or area, or for sNeverKAR, the box keeps the image size, cut to
  // kMaxPicBoxSide, at scale 1.
  r.width = std::min(in.imageWidth, kMaxPicBoxSide);
  r.height = std::min(in.imageHeight, kMaxPicBoxSide);
  const int iw = in.imageWidth, ih = in.imageHeight, aw = in.availWidth, ah = in.availHeight;
  if (iw > 0 && ih > 0 && aw > 0 && ah > 0) {
    TFitState f{in, static_cast<Extended>(aw) / ah, static_cast<Extended>(iw) / ih, r.width, r.height, 1.0L};
    switch (in.stretch) {
      case sNeverKAR:
        break;
      case sAlways:
        f.w = aw;
        f.h = ah;
        f.s = -1;
        break;
      case sAlwaysKAR:
        f.Fit();
        break;
      case sShrink:
        if (iw > aw) f.w = aw, f.s = -1;
        if (ih > ah) f.h = ah, f.s = -1;
        break;
      case sShrinkKAR:
        if (iw > aw || ih > ah) f.Fit();
        break;
      case sEnlarge: {
        // An overflowing width leaves room for a horizontal bar, and an overflowing height for a
        // vertical one, so the enlarged side stops short of the bar.
        const int hh = iw > aw ? ah - in.hBar : ah;
        const int ww = ih > ah ? aw - in.vBar : aw;
        if (ww > iw) f.w = ww, f.s = -1;
        if (hh > ih) f.h = hh, f.s = -1;
        break;
      }
      case sEnlargeKAR:
        if (iw < aw && ih < ah) f.Fit();
        break;
      case sAlwaysLongerEdgeKAR:
        f.LongerEdge();
        break;
      case sShrinkLongerEdgeKAR:
        if (f.ShrinkLongerEdgeApplies()) f.LongerEdge();
        break;
      case sEnlargeShrinkLongerEdgeKAR:
        if (iw < aw && ih < ah)
          f.Fit();
        else if (f.ShrinkLongerEdgeApplies())
          f.LongerEdge();
        break;
      case sEnlargeLongerEdgeKAR:
        if (iw < aw || ih < ah) f.LongerEdge();
        break;
      case sZoomKAR:
        // A zoom of 0 or less keeps scale 1. Sides are rounded half to even: 101 x 50 at 0.5 gives
        // 50 x 25.
        if (in.zoomFactor > 0) f.s = in.zoomFactor;
        f.w = CutSide(static_cast<Extended>(RoundHalfEven(iw * f.s)));
        f.h = CutSide(static_cast<Extended>(RoundHalfEven(ih * f.s)));
        break;
    }
    r.width = f.w;
    r.height = f.h;
    r.scale = f.s;
  }

  if (in.center) {
    int ch = ah, cw = aw;
    // A horizontal bar taken in the first pass can make the height overflow, and the vertical bar
    // can then make the width overflow in the second.
    for (int pass = 0; pass < 2; ++pass) {
      if (cw < r.width && !r.hFlag) {
        ch -= in.hBar;
        r.hFlag = true;
      }
      if (r.height > ch && !r.vFlag) {
        cw -= in.vBar;
        r.vFlag = true;
      }
    }
    // Only an axis with room left is centred, and integer halving puts the odd pixel on the far
    // side; ch 101 with height 50 gives top 25.
    if (ch > r.height) r.top = (ch - r.height) / 2;
    if (cw > r.width) r.left = (cw - r.width) / 2;
  }
  return r;
}

TScrollBars ScrollBarsFor(int right, int bottom, int availWidth, int availHeight, int hBar, int vBar) {
  TScrollBars b;
  int cw = availWidth, ch = availHeight;
  for (int pass = 0; pass < 2; ++pass) {
    if (!b.horizontal && right > cw) {
      b.horizontal = true;
      ch -= hBar;
    }
    if (!b.vertical && bottom > ch) {
      b.vertical = true;
      cw -= vBar;
    }
  }
  return b;
}

TSize AutoSizeFor(const TAutoSizeInput& in) {
  // The 64-bit sums cannot overflow. The result is capped at the maximum and then raised to the
  // minimum, so the minimum wins when the limits cross.
  std::int64_t w = std::int64_t(in.imageWidth) + 2 * in.border;
  std::int64_t h = std::int64_t(in.imageHeight) + 2 * in.border;
  bool hCounted = false, vCounted = false;
  for (int pass = 0; pass < 2; ++pass) {
    if (in.maxWidth < w && !hCounted) {
      h += in.hBar;
      hCounted = true;
    }
    if (in.maxHeight < h && !vCounted) {
      w += in.vBar;
      vCounted = true;
    }
  }
  w = std::max<std::int64_t>(std::min<std::int64_t>(w, in.maxWidth), in.minWidth);
  h = std::max<std::int64_t>(std::min<std::int64_t>(h, in.maxHeight), in.minHeight);
  return {static_cast<int>(std::clamp<std::int64_t>(w, 0, std::numeric_limits<int>::max())),
          static_cast<int>(std::clamp<std::int64_t>(h, 0, std::numeric_limits<int>::max()))};
}

TTileRange TileRange(int pos, int tile, int clientExtent) {
  TTileRange r;
  if (tile <= 0) return r;
  // first is minus the number of tiles needed to reach back from pos to 0, rounded up; pos 25,
  // tile 10 gives -3, starting at -5.
  if (pos > 0) r.first = -static_cast<int>((std::int64_t(pos) + tile - 1) / tile);
  // last is the tile holding pixel clientExtent - 1; pos 25, tile 10, extent 100 gives 7, the tile
  // at 95..104.
  if (std::int64_t(pos) + tile < clientExtent) r.last = static_cast<int>((std::int64_t(clientExtent) - pos - 1) / tile);
  return r;
}

namespace {
// v * num / den; the product of two ints always fits in 64 bits.
int ScaleInt(int v, int num, int den) {
  // Multiplying before dividing keeps precision; 150 on a 300 box maps to 500 on a 1000 image.
  const std::int64_t r = std::int64_t(v) * num / den;
  return static_cast<int>(std::clamp<std::int64_t>(r, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

int MapBoxToImage(int v, int imageExtent, int boxExtent) { return boxExtent <= 0 ? 0 : ScaleInt(v, imageExtent, boxExtent); }

int MapImageToBox(int v, int imageExtent, int boxExtent) { return imageExtent <= 0 ? 0 : ScaleInt(v, boxExtent, imageExtent); }

TSize FitIntoSquare(int width, int height, int side) {
  if (width <= 0 || height <= 0) return {};
  const Extended r = Extended(height) / width;
  // A taller picture takes the full height, so 100 x 200 into 64 gives 32 x 64.
  if (r > 1) return {static_cast<int>(RoundHalfEven(side / r)), side};
  return {side, static_cast<int>(RoundHalfEven(r * side))};
}
