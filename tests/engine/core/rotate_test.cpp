// Rotation: sizes, quarter turns, sampling choice, partial draws.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "geometry_test_support.h"

TEST(Rotate, QuarterTurnsAreLosslessForEverySize) {
  struct Case {
    int w, h;
    Extended angle;
  } cases[] = {{40, 30, 90}, {40, 30, 180}, {40, 30, 270}, {40, 30, -90}, {41, 31, 90},
               {41, 31, 180}, {41, 30, 270}, {1, 7, 90},   {40, 30, 450}, {40, 30, 0}};
  for (const Case& c : cases) {
    TPixelGraphic src;
    gt::Noise(src, c.w, c.h, 3);
    TPixelGraphic dst;
    dst.Rotate(true, src, c.angle);  // RotateInterpolation is on: quarter turns still sample nearest
    const int quarter = ((static_cast<int>(c.angle) / 90) % 4 + 4) % 4;
    const bool swap = quarter % 2 == 1;
    ASSERT_EQ(dst.Width(), swap ? c.h : c.w) << double(c.angle);
    ASSERT_EQ(dst.Height(), swap ? c.w : c.h) << double(c.angle);
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x) {
        // Turning clockwise on the screen.
        int sx = x, sy = y;
        if (quarter == 1) sx = y, sy = c.h - 1 - x;
        if (quarter == 2) sx = c.w - 1 - x, sy = c.h - 1 - y;
        if (quarter == 3) sx = c.w - 1 - y, sy = x;
        ASSERT_EQ(dst.Pixels(x, y), src.Pixels(sx, sy)) << double(c.angle) << " at " << x << "," << y;
      }
  }
}

TEST(Rotate, BoundingBoxAndSamplingChoice) {
  TPixelGraphic src;
  gt::Fill(src, 40, 30, cr24Bit, [](int x, int y) { return ((x / 3 + y / 3) & 1) ? 0xFFFFFFu : 0u; });
  for (bool interpolate : {true, false}) {
    TPixelGraphic dst;
    dst.RotateInterpolation = interpolate;
    dst.Rotate(true, src, 30);
    // 40 cos 30 + 30 sin 30 = 49.6 wide; 40 sin 30 + 30 cos 30 = 46.0 high, rounded outwards.
    EXPECT_EQ(dst.Width(), 50);
    EXPECT_EQ(dst.Height(), 46);
    std::set<TRGB> colours;
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x) colours.insert(dst.Colors(x, y));
    // Nearest sampling only ever shows the source's two colours (and the
    // black fill); bilinear sampling blends them.
    EXPECT_EQ(colours.size() > 2, interpolate);
    EXPECT_TRUE(dst.RotateInterpolation == interpolate);
  }
  TPixelGraphic dst;
  dst.Rotate(true, src, 45);
  EXPECT_EQ(dst.Width(), 51);  // from -21.2 to 28.3
  EXPECT_EQ(dst.Height(), 50);  // 70 x 0.7071 = 49.5
}

TEST(RotateDraw, LeavesUncoveredPixelsAndBlendsEdgesIntoThem) {
  TPixelGraphic src;
  gt::Fill(src, 10, 10, cr24Bit, [](int, int) { return RGBOf(200, 0, 0); });
  TPixelGraphic dst;
  gt::Fill(dst, 40, 40, cr24Bit, [](int, int) { return RGBOf(0, 0, 100); });
  dst.RotateDraw(20, 20, src, 0, 0, 10, 10, 5, 5, 45);
  EXPECT_EQ(dst.Colors(0, 0), RGBOf(0, 0, 100));
  EXPECT_EQ(dst.Colors(39, 20), RGBOf(0, 0, 100));
  EXPECT_EQ(dst.Colors(20, 20), RGBOf(200, 0, 0));
  // Somewhere along the rotated edge source and target colours mix.
  bool mixed = false;
  for (int x = 0; x < 40; ++x) {
    const TRGB c = dst.Colors(x, 20);
    mixed = mixed || (RedOf(c) > 0 && RedOf(c) < 200 && BlueOf(c) > 0 && BlueOf(c) < 100);
  }
  EXPECT_TRUE(mixed);

  // Angle 0 is a plain copy of the rectangle to its new place.
  TPixelGraphic noise;
  gt::Noise(noise, 8, 6, 9);
  TPixelGraphic copy;
  copy.SetSize(8, 6, cr24Bit);
  copy.RotateDraw(2, 1, noise, 0, 0, 8, 6, 0, 0, 0);
  EXPECT_EQ(copy.Pixels(2, 1), noise.Pixels(0, 0));
  EXPECT_EQ(copy.Pixels(7, 5), noise.Pixels(5, 4));
  EXPECT_EQ(copy.Pixels(1, 1), 0u);
}

TEST(Rotate, PalettedTargetsDitherAndPaletteSourcesWork) {
  TPixelGraphic src;
  gt::Fill(src, 12, 8, cr8Bit, [](int x, int) { return std::uint32_t(x * 20); });
  src.SetPaletteIdent(pGray256);
  TPixelGraphic dst;
  dst.SetSize(1, 1, cr8Bit);
  dst.SetPaletteIdent(pGray256);
  dst.Rotate(true, src, 90);
  ASSERT_EQ(dst.Width(), 8);
  for (int y = 0; y < 12; ++y) EXPECT_EQ(dst.Pixels(3, y), std::uint32_t(y * 20));
  // Itself as the source.
  dst.Rotate(true, dst, -90);
  EXPECT_TRUE(vt::SamePixels(dst, src));
}

TEST(Rotate, NonFiniteAnglesChangeNothing) {
  TPixelGraphic src, dst;
  gt::Noise(src, 5, 5, 2);
  dst.Assign(&src);
  dst.Rotate(true, src, std::numeric_limits<Extended>::quiet_NaN());
  dst.RotateDraw(2, 2, src, 0, 0, 5, 5, 2, 2, std::numeric_limits<Extended>::infinity());
  EXPECT_TRUE(vt::SamePixels(dst, src));
}

// The true-colour path (row pointers, tiles) and the general path (colours
// through the palette) compute the same samples.
TEST(Rotate, FastAndGeneralPathsAgree) {
  std::mt19937 rng(5);
  TPixelGraphic gray;
  gt::Fill(gray, 37, 23, cr8Bit, [&](int, int) { return rng() & 0xFF; });
  gray.SetPaletteIdent(pGray256);
  TPixelGraphic rgb;
  gt::Fill(rgb, 37, 23, cr24Bit, [&](int x, int y) { return gray.Colors(x, y); });
  for (Extended angle : {30.0L, -12.5L, 135.0L, 90.0L}) {
    TPixelGraphic a, b;
    a.Rotate(true, gray, angle);
    b.Rotate(true, rgb, angle);
    EXPECT_TRUE(vt::SamePixels(a, b)) << double(angle);
  }
}
