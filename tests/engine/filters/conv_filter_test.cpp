// The convolution filter on images: borders, normalisation, the effects'
// typical results, and the row form against a plain reference.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "PGraphic.h"
#include "filter_test_util.h"
#include "filters/conv_filter.h"

namespace {

// The computation written out pixel by pixel: sums over the cells inside the
// image, normalised by their weights, scaled and offset, rounded half to even.
// A pixel without a non-zero weight inside keeps its colour.
TRGB ReferencePixel(const TConvFilter& f, const TPixelGraphic& src, int x, int y) {
  long long wsum = 0, sum[3] = {0, 0, 0};
  bool any = false;
  for (int i = 0; i < f.Height(); ++i)
    for (int j = 0; j < f.Width(); ++j) {
      const int sx = x + f.XOffset + j, sy = y + f.YOffset + i;
      if (sx < 0 || sy < 0 || sx >= src.Width() || sy >= src.Height() || f.Cell(j, i) == 0) continue;
      const long long w = f.Cell(j, i);
      const TRGB c = src.Colors(sx, sy);
      any = true;
      wsum += w;
      sum[0] += w * RedOf(c);
      sum[1] += w * GreenOf(c);
      sum[2] += w * BlueOf(c);
    }
  if (!any) return src.Colors(x, y);
  unsigned out[3];
  for (int c = 0; c < 3; ++c) {
    const long double s = wsum != 0 ? static_cast<long double>(sum[c]) / wsum : static_cast<long double>(sum[c]);
    long double v = f.Factor * s + f.Bias * 255 * 0.01L;
    v = std::nearbyint(std::fmax(-1.0L, std::fmin(256.0L, v)));
    out[c] = v < 0 ? 0 : v > 255 ? 255 : static_cast<unsigned>(v);
  }
  return RGBOf(out[0], out[1], out[2]);
}

void ExpectMatchesReference(TConvFilter& f, TPixelGraphic& source, const std::string& what) {
  TPixelGraphic out;
  out.ApplyFilter(f, source);
  ASSERT_EQ(out.Width(), source.Width());
  for (int y = 0; y < source.Height(); ++y)
    for (int x = 0; x < source.Width(); ++x)
      ASSERT_EQ(out.Colors(x, y), ReferencePixel(f, source, x, y)) << what << " at " << x << "," << y;
  // The per-pixel entry point agrees too.
  f.Prepare(&source);
  for (int y = 0; y < source.Height(); y += 3)
    for (int x = 0; x < source.Width(); x += 2)
      ASSERT_EQ(f.FilterPixel(x, y), ReferencePixel(f, source, x, y)) << what << " FilterPixel at " << x << "," << y;
  f.Finish();
}

TEST(ConvFilter, FreshFilterCopiesTheSource) {
  TPixelGraphic source, out;
  ft::RandomImage(source, 11, 7, 3);
  TConvFilter f;
  out.ApplyFilter(f, source);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 11; ++x) ASSERT_EQ(out.Colors(x, y), source.Colors(x, y));
}

TEST(ConvFilter, SharpenKeepsFlatAreasAndNormalisesAtTheCorner) {
  TPixelGraphic source, out;
  ft::FillImage(source, 6, 5, RGBOf(0, 140, 200));
  source.SetPixel(0, 0, RGBOf(100, 140, 200));
  TConvFilter f;
  f.SetupSharpen(dsGaussian, true, 0.75L, 50);
  out.ApplyFilter(f, source);
  // Only the 2 x 2 cells inside count at the corner: 112 - 7 - 7 - 3 = 95.
  EXPECT_EQ(RedOf(out.Colors(0, 0)), 118u);  // Round(112 * 100 / 95)
  EXPECT_EQ(out.Colors(4, 3), RGBOf(0, 140, 200));
  EXPECT_EQ(GreenOf(out.Colors(0, 0)), 140u);
}

// Pixels whose index lies beyond the palette show entry 0 everywhere in the
// engine; filters read them so instead of failing.
TEST(ConvFilter, IndicesBeyondThePaletteReadAsEntryZero) {
  TPixelGraphic beyond, zero;
  for (TPixelGraphic* g : {&beyond, &zero}) {
    g->SetSize(7, 5, cr8Bit);
    g->SetPaletteCount(3);
    g->SetPaletteEntry(0, RGBOf(250, 10, 30));
    g->SetPaletteEntry(1, RGBOf(0, 200, 90));
    g->SetPaletteEntry(2, RGBOf(40, 40, 255));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) g->SetPixel(x, y, static_cast<std::uint32_t>((x * 3 + y) % 3));
  }
  for (int x = 0; x < 7; x += 2) {
    beyond.SetPixel(x, 2, 200);
    zero.SetPixel(x, 2, 0);
  }
  TConvFilter sharpen, blur;
  sharpen.SetupSharpen(dsGaussian, true, 0.75L, 50);
  blur.SetupBlur(2.0L, 100);
  for (TConvFilter* f : {&sharpen, &blur}) {
    TPixelGraphic a, b;
    a.SetSize(7, 5, cr24Bit);
    b.SetSize(7, 5, cr24Bit);
    a.ApplyFilter(*f, beyond);
    b.ApplyFilter(*f, zero);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) ASSERT_EQ(a.Colors(x, y), b.Colors(x, y)) << x << "," << y;
  }
}

TEST(ConvFilter, SmoothAtFiftyPercentWeighsTheCentreDouble) {
  TPixelGraphic source, out;
  ft::FillImage(source, 9, 9, 0);
  source.SetPixel(4, 4, RGBOf(255, 255, 255));
  TConvFilter f;
  f.SetupSmooth(dsGaussian, true, 1.30L, 50);
  out.ApplyFilter(f, source);
  EXPECT_EQ(RedOf(out.Colors(4, 4)), 139u);  // Round(188 * 255 / 344)
  EXPECT_EQ(RedOf(out.Colors(5, 4)), 9u);    // Round(12 * 255 / 344)
}

TEST(ConvFilter, ContourOnWhiteAndOnBlack) {
  struct Case {
    bool white;
    TRGB flat, dot;
  } cases[] = {{true, RGBOf(255, 255, 255), 0}, {false, 0, RGBOf(255, 255, 255)}};
  for (const auto& c : cases) {
    TConvFilter f;
    f.SetupContour(dsRect, true, 1.0L, 100, c.white);
    for (TRGB colour : {RGBOf(0, 0, 0), RGBOf(255, 255, 255), RGBOf(30, 160, 90)}) {
      TPixelGraphic source, out;
      ft::FillImage(source, 5, 4, colour);
      out.ApplyFilter(f, source);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) ASSERT_EQ(out.Colors(x, y), c.flat) << c.white << " " << x << "," << y;
    }
    TPixelGraphic source, out;
    ft::FillImage(source, 5, 5, RGBOf(255, 255, 255));
    source.SetPixel(2, 2, 0);
    out.ApplyFilter(f, source);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x)
        ASSERT_EQ(out.Colors(x, y), x == 2 && y == 2 ? c.dot : c.flat) << c.white << " " << x << "," << y;
  }
}

TEST(ConvFilter, BlurRadiusHalfChangesNothing) {
  TPixelGraphic source, out;
  ft::RandomImage(source, 9, 4, 8);
  TConvFilter f;
  f.SetupBlur(0.5L, 100);
  out.ApplyFilter(f, source);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_EQ(out.Colors(x, y), source.Colors(x, y));
}

// The ring of Blur lies wholly outside a 3 x 3 image for its centre pixel,
// whose own cell weighs 0 at 100 %: it keeps its colour instead of going black.
TEST(ConvFilter, PixelWithoutWeightInsideKeepsItsColour) {
  TPixelGraphic source, out;
  ft::RandomImage(source, 3, 3, 12);
  TConvFilter f;
  f.SetupBlur(2.5L, 100);
  out.ApplyFilter(f, source);
  EXPECT_EQ(out.Colors(1, 1), source.Colors(1, 1));
  f.Prepare(&source);
  EXPECT_EQ(f.FilterPixel(1, 1), source.Colors(1, 1));
  f.Finish();
  // 1 x 1 image: nothing of the ring inside either.
  TPixelGraphic dot, dotOut;
  ft::FillImage(dot, 1, 1, RGBOf(1, 2, 3));
  dotOut.ApplyFilter(f, dot);
  EXPECT_EQ(dotOut.Colors(0, 0), RGBOf(1, 2, 3));
}

// Weights whose sums pass 32 bits still average correctly.
TEST(ConvFilter, LargeWeightsSumInSixtyFourBits) {
  TPixelGraphic source, out;
  ft::RandomImage(source, 7, 2, 5);
  TConvFilter f;
  f.SetWidth(3);
  for (int j = 0; j < 3; ++j) f.SetCell(j, 0, 1 << 30);
  f.XOffset = -1;
  out.ApplyFilter(f, source);
  for (int x = 1; x < 6; ++x) {
    const unsigned sum = RedOf(source.Colors(x - 1, 0)) + RedOf(source.Colors(x, 0)) + RedOf(source.Colors(x + 1, 0));
    EXPECT_EQ(RedOf(out.Colors(x, 0)), static_cast<unsigned>(std::nearbyint(sum / 3.0L))) << x;
  }
  ExpectMatchesReference(f, source, "2^30 weights");
}

// The row form on raw memory against the plain computation: the set-ups,
// hand-made kernels with odd placements, zero sums, bias and factor, on
// true-colour and paletted sources of awkward sizes.
TEST(ConvFilter, RowFormMatchesThePlainComputation) {
  std::mt19937 rng(99);
  std::vector<std::pair<std::string, TConvFilter*>> filters;
  TConvFilter sharpen, detail, smooth, contour, blur, blur5, square, hand, zeroSum, scaled, offside;
  sharpen.SetupSharpen(dsGaussian, true, 0.75L, 50);
  detail.SetupDetail(dsTent, true, 1.1L, 30);
  smooth.SetupSmooth(dsGaussian, true, 1.30L, 40);
  contour.SetupContour(dsRect, true, 1.16L, 792, true);
  blur.SetupBlur(2.5L, 100);
  blur5.SetupBlur(5.0L, 60);
  square.SetupSharpen(dsGaussian, false, 1.3L, 10);
  hand.SetWidth(4);
  hand.SetHeight(2);
  for (int i = 0; i < 8; ++i) hand.SetCell(i % 4, i / 4, static_cast<int>(rng() % 41) - 20);
  hand.XOffset = -3;
  hand.YOffset = 0;
  zeroSum.SetWidth(3);
  zeroSum.SetCell(0, 0, -1);
  zeroSum.SetCell(2, 0, 1);
  zeroSum.XOffset = -1;
  zeroSum.Bias = 50;
  scaled.SetupSmooth(dsTent, false, 0.9L, 100);
  scaled.Factor = 1.37L;
  scaled.Bias = -12.5L;
  offside.SetupSharpen(dsGaussian, true, 0.75L, 50);
  offside.XOffset = 2;  // the kernel lies beside the pixel
  offside.YOffset = -5;
  filters = {{"sharpen", &sharpen}, {"detail", &detail},   {"smooth", &smooth},   {"contour", &contour},
             {"blur", &blur},       {"blur 5", &blur5},    {"square", &square},   {"hand", &hand},
             {"zero sum", &zeroSum}, {"scaled", &scaled},  {"offside", &offside}};
  const std::pair<int, int> sizes[] = {{1, 1}, {2, 5}, {7, 3}, {37, 23}, {12, 1}};
  for (const auto& [w, h] : sizes) {
    TPixelGraphic trueColour, paletted;
    ft::RandomImage(trueColour, w, h, rng());
    ft::RandomPaletteImage(paletted, w, h, 16, rng());
    for (auto& [name, f] : filters) {
      ExpectMatchesReference(*f, trueColour, name + " 24-bit " + std::to_string(w) + "x" + std::to_string(h));
      ExpectMatchesReference(*f, paletted, name + " 8-bit " + std::to_string(w) + "x" + std::to_string(h));
    }
  }
}

}  // namespace
