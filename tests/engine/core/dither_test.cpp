// Serpentine Floyd-Steinberg error diffusion with the error limit.
#include <gtest/gtest.h>

#include <functional>

#include "PGraphic.h"
#include "engine/dither_state.h"
#include "geometry_test_support.h"

namespace {

// Green is averaged because grey-palette dithering works on the green channel.
double MeanGreen(const TPixelGraphic& img) {
  double sum = 0;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) sum += GreenOf(img.Colors(x, y));
  return sum / (img.Width() * img.Height());
}

}  // namespace

TEST(DitherLimit, TableShapes) {
  std::int32_t t[511];
  // The table has 511 entries for errors -255..255, indexed by e + 255.
  auto L = [&](int e) { return t[e + 255]; };
  // Errors up to 16 pass unchanged.
  BuildDitherLimitTable(32, true, t);  // soft knee from 16 to 48
  EXPECT_EQ(L(10), 10);
  EXPECT_EQ(L(16), 16);
  // Past the knee, the slope halves: 20 maps to 16 + 4 / 2 = 18, reaching the limit 32 at 48, and
  // it is symmetric for negative errors.
  EXPECT_EQ(L(20), 18);
  EXPECT_EQ(L(48), 32);
  EXPECT_EQ(L(200), 32);
  EXPECT_EQ(L(-20), -18);
  BuildDitherLimitTable(32, false, t);
  EXPECT_EQ(L(20), 20);
  EXPECT_EQ(L(33), 32);
  EXPECT_EQ(L(-255), -32);
  // Here 126 + (254 - 126) / 2 = 190, while 255 itself is kept.
  BuildDitherLimitTable(255, true, t);  // the knee stops below 255
  EXPECT_EQ(L(126), 126);
  EXPECT_EQ(L(127), 126);
  EXPECT_EQ(L(254), 190);
  EXPECT_EQ(L(255), 255);
  // A limit of 0 diffuses no error.
  BuildDitherLimitTable(0, true, t);
  for (int e = -255; e <= 255; ++e) ASSERT_EQ(L(e), 0);

  struct Case {
    TPaletteIdent ident;
    int limit;
  } cases[] = {{pBlackWhite, 255}, {pSysGray4, 128}, {pSys16, 128},      {pGray4, 128},     {pGray236, 3},
               {pGray256, 2},      {pSpecial125, 104}, {pSpecial252, 104}, {pSpecial216, 86}, {pUnknown, 32},
               {pGray16, 32},      {pNone, 32},        {pTrueColor, 32},   {pOptimized252Sys16, 0}};
  // The automatic limit chosen for each palette kind.
  for (const Case& c : cases) EXPECT_EQ(AutoDitherErrorLimit(c.ident), c.limit) << int(c.ident);
}

TEST(Dither, FlatHalfGrayToBlackAndWhiteIsCheckerLike) {
  TPixelGraphic img;
  img.SetSize(32, 32, cr1Bit);
  img.SetPaletteIdent(pBlackWhite);
  gt::DitherFill(img, [](int, int) { return RGBOf(128, 128, 128); });
  int white = 0, equalNeighbours = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      white += img.Pixels(x, y);
      if (x > 0 && img.Pixels(x, y) == img.Pixels(x - 1, y)) ++equalNeighbours;
      if (y > 0 && img.Pixels(x, y) == img.Pixels(x, y - 1)) ++equalNeighbours;
    }
  // About half of the 1024 pixels are white (value 1).
  EXPECT_NEAR(white, 512, 16);
  // There are 2*31*32 neighbour pairs; fewer than a tenth may be equal.
  EXPECT_LT(equalNeighbours, 2 * 31 * 32 / 10);  // mostly alternating in both directions
}

TEST(Dither, LimitZeroWithoutAutoIsPlainThresholding) {
  for (unsigned level : {127u, 128u}) {
    TPixelGraphic img;
    img.SetSize(16, 16, cr1Bit);
    img.SetPaletteIdent(pBlackWhite);
    // With the automatic limit off and the limit at 0, no error spreads, so each pixel just
    // thresholds: 128 becomes white and 127 black.
    img.DitherErrorLimitAuto = false;
    img.DitherErrorLimit = 0;
    gt::DitherFill(img, [&](int, int) { return RGBOf(level, level, level); });
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(img.Pixels(x, y), level >= 128 ? 1u : 0u);
  }
}

TEST(Dither, KeepsTheMeanOnGrayAndColourPalettes) {
  struct Case {
    TColorResolution res;
    TPaletteIdent ident;
    TRGB colour;
  } cases[] = {
      {cr4Bit, pGray4, RGBOf(100, 100, 100)},  // gray path: one error in green
      {cr4Bit, pSys16, RGBOf(100, 100, 100)},
      {cr8Bit, pSpecial216, RGBOf(30, 30, 30)},
  };
  for (const Case& c : cases) {
    TPixelGraphic img;
    img.SetSize(40, 40, c.res);
    img.SetPaletteIdent(c.ident);
    gt::DitherFill(img, [&](int, int) { return c.colour; });
    // Dithering keeps the mean green within 4 of the source.
    EXPECT_NEAR(MeanGreen(img), GreenOf(c.colour), 4.0) << int(c.ident);
    // Without dithering the nearest entry would be used everywhere.
    TPixelGraphic plain;
    plain.SetSize(40, 40, c.res);
    plain.SetPaletteIdent(c.ident);
    // A single undithered pixel takes the nearest entry, which must be more than 4 away, or the
    // mean check above would prove nothing.
    plain.SetColor(0, 0, c.colour);
    EXPECT_GT(std::abs(double(GreenOf(plain.Colors(0, 0))) - GreenOf(c.colour)), 4.0) << int(c.ident);
  }
}

TEST(Dither, UnknownPaletteAndEdgesStayInRange) {
  TPixelGraphic img;
  img.SetSize(7, 5, cr8Bit);
  img.SetPaletteCount(3);
  img.SetPaletteEntry(0, RGBOf(255, 0, 0));
  img.SetPaletteEntry(1, RGBOf(0, 0, 255));
  img.SetPaletteEntry(2, RGBOf(255, 255, 255));
  gt::DitherFill(img, [](int x, int y) { return RGBOf(40 * x, 50 * y, 255 - 30 * x); });
  // The diagonal gradient and the image edges must still give indices within the 3-entry palette.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_LT(img.Pixels(x, y), 3u);
}
