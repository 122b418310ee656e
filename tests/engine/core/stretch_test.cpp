// Resampling copy: the three quality levels, their spans and weights.
#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace {

// The per-axis spans written out plainly, pixel by pixel, as the reference
// for the planned and cached implementation.
struct Tap {
  // A tap is one source pixel along an axis and its integer weight. A span's weights are later
  // divided by its divisor n.
  std::int64_t index, weight;
};

// Builds the taps for target offset d along one axis. s and t are the source and target spans, o
// is the source origin, size is the source extent, and the weights sum to n. It returns false when
// a tap lies outside the source, and the caller then leaves that pixel unchanged.
bool RefSpan(TStretchMode mode, std::int64_t s, std::int64_t t, std::int64_t o, std::int64_t d, std::int64_t size,
             std::vector<Tap>& taps, std::int64_t& n) {
  taps.clear();
  const bool nearest = mode == smFast;
  const bool oneToOne = !nearest && s == t;
  // Area averaging is used when smPrecise shrinks or smMedium enlarges. The other two combinations
  // interpolate.
  const bool area = !nearest && !oneToOne && ((mode == smPrecise) == (t < s));
  if (nearest || oneToOne) {
    // Nearest takes floor(s * d / t), so shrinking 4 to 2 picks source columns 0 and 2.
    taps.push_back({oneToOne ? o + d : o + s * d / t, 1});
    n = 1;
  } else if (area) {
    // Pixel d covers source units s*d/t to s*(d+1)/t, and an exact end belongs to the next pixel,
    // hence the decrement. Edge taps weigh their covered part, inner taps t, total s. Shrinking 4
    // to 2 at d = 0 gives taps 0 and 1, weights 2 and 2, n = 4.
    const std::int64_t first = o + s * d / t;
    std::int64_t last = o + s * (d + 1) / t;
    if (s * (d + 1) % t == 0) --last;
    n = s;
    if (first == last) {
      taps.push_back({first, s});
    } else {
      taps.push_back({first, t * (first - o + 1) - s * d});
      for (std::int64_t i = first + 1; i < last; ++i) taps.push_back({i, t});
      taps.push_back({last, s * (d + 1) - (last - o) * t});
    }
  } else {
    // m is 2t times the source centre position, (d + 0.5) * s / t - 0.5. Enlarging 2 to 4 at d = 1
    // gives m = 2, first 0, last 1, and weights 6 and 2: the 3:1 mix the first test expects.
    const std::int64_t m = s * (2 * d + 1) - t;
    std::int64_t first = o + m / (2 * t), last = o + (m + 2 * t) / (2 * t);
    const std::int64_t wf = 2 * t + t + 2 * t * (first - o) - s * (2 * d + 1);
    const std::int64_t wl = 2 * t + s * (2 * d + 1) - t - 2 * t * (last - o);
    n = 2 * t;
    const bool fOut = first < 0 || first >= size, lOut = last < 0 || last >= size;
    // When enlarging, a span with one end outside the image is pulled to the edge pixel. Shrinking
    // spans are left as they are and fail the range check below.
    if (t > s && fOut != lOut) {
      first = std::clamp<std::int64_t>(first, 0, size - 1);
      last = std::clamp<std::int64_t>(last, 0, size - 1);
    }
    // A single tap of full weight 2t covers equal ends, which come from clamping or from
    // truncating a negative m. It also covers the case where the last pixel's weight is zero.
    if (first == last || wl == 0)
      taps.push_back({first, 2 * t});
    else
      taps = {{first, wf}, {last, wl}};
  }
  for (const Tap& tap : taps)
    if (tap.index < 0 || tap.index >= size) return false;
  return true;
}

void RefStretch(TPixelGraphic& target, int dx, int dy, int dw, int dh, const TPixelGraphic& src, int sl, int st,
                int sw, int sh) {
  std::vector<Tap> tx, ty;
  std::int64_t nx, ny;
  // Rows and columns are clipped to the destination rectangle and the target image. Source
  // clipping comes through RefSpan's false result.
  for (int y = std::max(dy, 0); y <= std::min(dy + dh - 1, target.Height() - 1); ++y) {
    if (!RefSpan(target.StretchMode, sh, dh, st, y - dy, src.Height(), ty, ny)) continue;
    for (int x = std::max(dx, 0); x <= std::min(dx + dw - 1, target.Width() - 1); ++x) {
      if (!RefSpan(target.StretchMode, sw, dw, sl, x - dx, src.Width(), tx, nx)) continue;
      std::int64_t ch[3];
      // Each colour byte is summed separately. The horizontal sum is truncated by nx before the
      // vertical weight is applied, then the total is truncated by ny, and SamePixels compares
      // exactly.
      for (int c = 0; c < 3; ++c) {
        std::int64_t sum = 0;
        for (const Tap& r : ty) {
          std::int64_t sc = 0;
          for (const Tap& q : tx) sc += ((src.Colors(int(q.index), int(r.index)) >> (8 * c)) & 0xFF) * q.weight;
          sum += sc / nx * r.weight;
        }
        ch[c] = sum / ny;
      }
      target.SetPixel(x, y, RGBOf(unsigned(ch[0]), unsigned(ch[1]), unsigned(ch[2])));
    }
  }
}

// Builds a one-row 24-bit image and returns it for chaining.
TPixelGraphic& Row(TPixelGraphic& img, std::vector<TRGB> colours) {
  gt::Fill(img, static_cast<int>(colours.size()), 1, cr24Bit, [&](int x, int) { return colours[x]; });
  return img;
}

std::vector<TRGB> RowOf(const TPixelGraphic& img) {
  std::vector<TRGB> out;
  for (int x = 0; x < img.Width(); ++x) out.push_back(img.Colors(x, 0));
  return out;
}

}  // namespace

// smMedium shrinking interpolates at m = 2 with equal weights, so it matches smPrecise's area
// average. For example, (10 + 21) div 2 = 15 and (255 + 0) div 2 = 127.
TEST(StretchCopy, TwoToFourAndFourToTwoInEachMode) {
  const TRGB a = RGBOf(0, 40, 200), b = RGBOf(200, 120, 0);
  const TRGB c0 = RGBOf(10, 0, 255), c1 = RGBOf(21, 100, 0), c2 = RGBOf(30, 7, 8), c3 = RGBOf(41, 9, 255);
  struct Case {
    TStretchMode mode;
    std::vector<TRGB> source, expected;
  } cases[] = {
      // Interpolation: source 0, a 3:1 mix, a 1:3 mix, source 1.
      {smPrecise, {a, b}, {a, RGBOf(50, 60, 150), RGBOf(150, 100, 50), b}},
      {smMedium, {a, b}, {a, a, b, b}},  // area
      {smFast, {a, b}, {a, a, b, b}},
      // Shrinking: pairs averaged (rounding down), or columns 0 and 2.
      {smPrecise, {c0, c1, c2, c3}, {RGBOf(15, 50, 127), RGBOf(35, 8, 131)}},
      {smMedium, {c0, c1, c2, c3}, {RGBOf(15, 50, 127), RGBOf(35, 8, 131)}},
      {smFast, {c0, c1, c2, c3}, {c0, c2}},
  };
  for (const Case& c : cases) {
    TPixelGraphic src, dst;
    Row(src, c.source);
    dst.SetSize(static_cast<int>(c.expected.size()), 1, cr24Bit);
    dst.StretchMode = c.mode;
    // CopyFrom stretches the whole source onto the target's preset size.
    dst.CopyFrom(src);
    EXPECT_EQ(RowOf(dst), c.expected) << "mode " << int(c.mode) << " from " << c.source.size();
  }
}

// The target is pre-filled with a position-dependent pattern, so pixels the reference skips stay
// identifiable. Each case must still change some pixel.
TEST(StretchCopy, MatchesThePlainFormulasInEveryModeAndPlacement) {
  TPixelGraphic src;
  gt::Noise(src, 23, 17, 11);
  struct Case {
    int dx, dy, dw, dh, sl, st, sw, sh, tw, th;
  } cases[] = {
      {0, 0, 61, 40, 0, 0, 23, 17, 61, 40},      // enlarge both axes
      {0, 0, 7, 5, 0, 0, 23, 17, 7, 5},          // shrink both axes
      {0, 0, 50, 6, 0, 0, 23, 17, 50, 6},        // enlarge one, shrink the other
      {0, 0, 23, 40, 0, 0, 23, 17, 23, 40},      // one axis one to one
      {-5, 3, 40, 30, 2, 1, 15, 12, 30, 25},     // partly outside the target
      {0, 0, 40, 30, -4, -3, 30, 25, 40, 30},    // source rectangle beyond the image
      {0, 0, 9, 8, 10, 5, 20, 15, 9, 8},         // shrink with the span leaving the image
      {0, 0, 3, 3, 0, 0, 23, 17, 3, 3},          // large area spans
      {0, 0, 100, 90, 20, 14, 3, 3, 100, 90},    // tiny source, strong enlargement
  };
  for (TStretchMode mode : {smFast, smMedium, smPrecise})
    for (const Case& c : cases) {
      TPixelGraphic dst, ref, before;
      gt::Fill(dst, c.tw, c.th, cr24Bit, [](int x, int y) { return RGBOf(x, y, 99); });
      ref.Assign(&dst);
      before.Assign(&dst);
      dst.StretchMode = ref.StretchMode = mode;
      dst.StretchCopy(c.dx, c.dy, c.dw, c.dh, src, c.sl, c.st, c.sw, c.sh);
      RefStretch(ref, c.dx, c.dy, c.dw, c.dh, src, c.sl, c.st, c.sw, c.sh);
      EXPECT_TRUE(vt::SamePixels(dst, ref)) << "mode " << int(mode) << " case " << c.dw << "x" << c.dh << " from "
                                            << c.sw << "x" << c.sh << " at " << c.sl << "," << c.st;
      EXPECT_FALSE(vt::SamePixels(dst, before));
    }
}

// A 4-bit pSys16 source must resample exactly like a 24-bit image holding its looked-up colours.
TEST(StretchCopy, PalettedSourceReadsThroughItsPalette) {
  TPixelGraphic src;
  gt::Fill(src, 5, 3, cr4Bit, [](int x, int y) { return (x + y) % 16; });
  src.SetPaletteIdent(pSys16);
  TPixelGraphic expected, rgbSrc;
  gt::Fill(rgbSrc, 5, 3, cr24Bit, [&](int x, int y) { return src.Colors(x, y); });
  for (TStretchMode mode : {smFast, smMedium, smPrecise}) {
    TPixelGraphic a, b;
    a.SetSize(12, 7, cr24Bit);
    b.SetSize(12, 7, cr24Bit);
    a.StretchMode = b.StretchMode = mode;
    a.CopyFrom(src);
    b.CopyFrom(rgbSrc);
    EXPECT_TRUE(vt::SamePixels(a, b)) << int(mode);
  }
}

// Each row is {dw, dh, sw, sh} with a zero or negative side. EventLog counts notifications on dst,
// and none may occur.
TEST(StretchCopy, EmptyOrNegativeRectanglesDoNothing) {
  TPixelGraphic src, dst;
  gt::Noise(src, 4, 4, 1);
  gt::Fill(dst, 4, 4, cr24Bit, [](int, int) { return 0x123456; });
  gt::EventLog log;
  log.Attach(dst);
  const int rects[][4] = {{0, 4, 2, 2}, {4, 0, 2, 2}, {-3, 4, 2, 2}, {2, 2, 0, 4}, {2, 2, 4, -1}, {0, 0, 0, 0}};
  for (const auto& r : rects) {
    dst.StretchCopy(0, 0, r[0], r[1], src, 0, 0, r[2], r[3]);
    if (r[0] <= 0 || r[1] <= 0) {
      dst.CopyRect(0, 0, src, 0, 0, r[0], r[1]);
      dst.CopyRect(0, 0, src, 0, 0, r[1], r[0]);
    }
  }
  EXPECT_EQ(dst.Pixels(0, 0), 0x123456u);
  EXPECT_EQ(log.starts + log.changes, 0);
  // Empty images: nothing either.
  TPixelGraphic empty;
  dst.CopyFrom(empty);
  empty.CopyFrom(src);
  EXPECT_EQ(log.changes, 0);
}

// Equal spans map each pixel to the same source pixel in every mode.
TEST(StretchCopy, EqualSizesCopyOneToOne) {
  TPixelGraphic src, dst;
  gt::Noise(src, 9, 6, 5);
  for (TStretchMode mode : {smFast, smMedium, smPrecise}) {
    dst.SetSize(9, 6, cr24Bit);
    dst.StretchMode = mode;
    dst.CopyFrom(src);
    EXPECT_TRUE(vt::SamePixels(dst, src));
  }
}

TEST(StretchCopy, DitheredIntoPalettedTargetsInSerpentineOrder) {
  // A flat source resamples to a flat colour, so the result must be exactly
  // what the dithered write gives in the standard visiting order.
  TPixelGraphic src;
  gt::Fill(src, 10, 10, cr24Bit, [](int, int) { return RGBOf(90, 140, 200); });
  // Both modes enlarge a flat source to the same flat colour, so any difference lies in the
  // dithering.
  for (TStretchMode mode : {smFast, smPrecise}) {
    TPixelGraphic dst, ref;
    for (TPixelGraphic* img : {&dst, &ref}) {
      img->SetSize(33, 21, cr4Bit);
      img->SetPaletteIdent(pSys16);
    }
    dst.StretchMode = mode;
    dst.CopyFrom(src);
    gt::DitherFill(ref, [](int, int) { return RGBOf(90, 140, 200); });
    EXPECT_TRUE(vt::SamePixels(dst, ref)) << int(mode);
  }
  // Without Dither every pixel gets the nearest entry.
  TPixelGraphic plain;
  plain.SetSize(8, 8, cr1Bit);
  plain.SetPaletteIdent(pBlackWhite);
  // Gray 128 sums to 384, which reaches the black-and-white threshold, so every pixel must be
  // index 1.
  plain.Dither = false;
  TPixelGraphic gray;
  gt::Fill(gray, 4, 4, cr24Bit, [](int, int) { return RGBOf(128, 128, 128); });
  plain.CopyFrom(gray);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(plain.Pixels(x, y), 1u);
}

TEST(CopyRect, ClipsToBothImages) {
  TPixelGraphic src;
  gt::Fill(src, 5, 4, cr24Bit, [](int x, int y) { return RGBOf(x, y, 1); });
  TPixelGraphic dst;
  gt::Fill(dst, 6, 6, cr24Bit, [](int, int) { return 0xFFFFFFu; });
  // Negative DestX: target columns 0..2 get source columns 2..4.
  dst.CopyRect(-2, 1, src, 0, -1, 5, 4);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      // Target row 1 would read source row -1 (outside): unchanged.
      const bool copied = x <= 2 && y >= 2 && y <= 4;
      EXPECT_EQ(dst.Colors(x, y), copied ? RGBOf(x + 2, y - 2, 1) : 0xFFFFFFu) << x << "," << y;
    }
}

TEST(CopyRect, ConvertsBetweenResolutionsAndCopiesWithinOneImage) {
  TPixelGraphic src;
  gt::Fill(src, 6, 3, cr8Bit, [](int x, int) { return std::uint32_t(x * 40); });
  src.SetPaletteIdent(pGray256);
  TPixelGraphic rgb;
  rgb.SetSize(6, 3, cr24Bit);
  rgb.CopyRect(0, 0, src, 0, 0, 6, 3);
  EXPECT_EQ(rgb.Colors(5, 2), RGBOf(200, 200, 200));
  TPixelGraphic back;
  back.SetSize(6, 3, cr8Bit);
  back.SetPaletteIdent(pGray256);
  back.CopyRect(0, 0, rgb, 0, 0, 6, 3);
  EXPECT_TRUE(vt::SamePixels(back, src));  // exact colours dither without error

  // Overlapping copy inside one image reads the picture as it was before.
  TPixelGraphic img;
  gt::Fill(img, 5, 5, cr24Bit, [](int x, int y) { return RGBOf(x, y, 0); });
  // A forward in-place copy would spread (0, 0) down the diagonal and leave (4, 4) at (0, 0, 0).
  img.CopyRect(1, 1, img, 0, 0, 4, 4);
  EXPECT_EQ(img.Colors(4, 4), RGBOf(3, 3, 0));
  EXPECT_EQ(img.Colors(1, 1), RGBOf(0, 0, 0));
  EXPECT_EQ(img.Colors(0, 3), RGBOf(0, 3, 0));
}
