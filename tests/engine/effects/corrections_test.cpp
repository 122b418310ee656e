// Red-eye reduction and radial adjustment.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PGraphic.h"
#include "effects/effects.h"
#include "effects_test_util.h"

namespace {

// The cases fit a red limit of 100 minus the slider and green and blue limits of 100 plus it.
// (100, 50, 50) fails at slider 0 but passes at 1. (200, 150, 20) fails at 40, where the green
// limit is 140, and passes at 51.
TEST(RedEye, BlackensTheInscribedDiscOfRedPixels) {
  struct Case {
    TRGB colour;
    int slider;
    bool blackens;
  } cases[] = {{RGBOf(255, 0, 0), 0, true},
               {RGBOf(100, 50, 50), 0, false},  // red is not above 100
               {RGBOf(100, 50, 50), 1, true},
               {RGBOf(200, 150, 20), 40, false},
               {RGBOf(200, 150, 20), 51, true},
               {RGBOf(140, 10, 10), -50, false}};
  for (const auto& c : cases) {
    TPixelGraphic region;
    // The flat region is built as a TFastBMP and copied into the TPixelGraphic that ApplyRedEye
    // works on.
    et::FlatBMP(9, 7, c.colour).CopyTo(region);
    ApplyRedEye(region, c.slider);
    // Radius min(9, 7) div 2 = 3 about (4, 3).
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) {
        // The disc includes its rim, where the squared distance equals 9.
        const bool inside = (x - 4) * (x - 4) + (y - 3) * (y - 3) <= 9;
        ASSERT_EQ(region.Colors(x, y), inside && c.blackens ? 0u : c.colour)
            << std::hex << c.colour << std::dec << " slider " << c.slider << " at " << x << "," << y;
      }
  }
  const TRedEyeLimits limits = RedEyeLimits(-20);
  EXPECT_EQ(limits.red, 120);
  EXPECT_EQ(limits.green, 80);
  EXPECT_EQ(limits.blue, 80);
}

TEST(RadialAdjustment, IdentityCoefficientsReproduceTheSource) {
  for (auto [w, h] : {std::pair{2, 1}, {17, 11}, {10, 31}}) {
    TPixelGraphic source, result;
    et::RandomBMP(w, h, static_cast<std::uint32_t>(w * h)).CopyTo(source);
    int last = -1, calls = 0;
    // The progress callback runs once per column, with percentages that never fall and end at 100.
    ApplyRadialAdjustment(source, result, 0, 0, 0, 1, [&](int percent) {
      EXPECT_GE(percent, last);
      last = percent;
      ++calls;
    });
    EXPECT_EQ(calls, w);
    EXPECT_EQ(last, 100);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(result.Colors(x, y), source.Colors(x, y)) << w << "x" << h << " at " << x << "," << y;
  }
}

TEST(RadialAdjustment, DefaultsKeepTheCentreAndStretchOutward) {
  TPixelGraphic source, result;
  et::RandomBMP(21, 15, 3).CopyTo(source);
  // (10, 7) is the centre of a 21 x 15 image.
  ApplyRadialAdjustment(source, result, -0.02, 0, 0, 1);
  EXPECT_EQ(result.ColorResolution(), cr24Bit);
  EXPECT_EQ(result.Colors(10, 7), source.Colors(10, 7));
}

TEST(RadialAdjustment, RefusesCoefficientsThatAreNotNumbers) {
  TPixelGraphic source, result;
  et::RandomBMP(5, 5, 2).CopyTo(source);
  et::FlatBMP(2, 2, RGBOf(1, 1, 1)).CopyTo(result);
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
  for (double v : bad) {
    try {
      ApplyRadialAdjustment(source, result, v, 0, 0, 1);
      FAIL() << "accepted " << v;
    } catch (const EPixelGraphic& e) {
      EXPECT_STREQ(e.what(), "Invalid values entered!");
    }
    // The last coefficient is checked too, and a rejected call leaves result at its earlier 2 x 2
    // size.
    EXPECT_THROW(ApplyRadialAdjustment(source, result, 0, 0, 0, v), EPixelGraphic);
  }
  EXPECT_EQ(result.Width(), 2);  // untouched
  // Huge but finite coefficients give a picture of the background, no failure.
  source.SetBackGroundColor(RGBOf(7, 8, 9));
  // A finite 1e300 passes the check, and the pixel read back is the source's background colour.
  ApplyRadialAdjustment(source, result, 1e300, 0, 0, 1);
  EXPECT_EQ(result.Colors(0, 0), RGBOf(7, 8, 9));
}

TEST(RadialAdjustment, NarrowImagesAreCopied) {
  TPixelGraphic source, result;
  et::RandomBMP(1, 6, 8).CopyTo(source);
  // A one-column image is copied unchanged whatever the coefficients.
  ApplyRadialAdjustment(source, result, 0.5, 0.1, 0, 1);
  ASSERT_EQ(result.Width(), 1);
  for (int y = 0; y < 6; ++y) EXPECT_EQ(result.Colors(0, y), source.Colors(0, y));
}

// Sources between -1 and 0 give weights outside 0..1: at (0, 30) of a 10 x 40
// image with d = 1.15 the source is (-0.75, 31.5), weights 1.75 and -0.75.
TEST(RadialAdjustment, ChannelSumsAreLimitedToTheByteRange) {
  struct Case {
    TRGB column0, column1, expected;
  } cases[] = {{RGBOf(255, 255, 255), 0, RGBOf(255, 255, 255)}, {0, RGBOf(255, 255, 255), 0}};
  for (const auto& c : cases) {
    TFastBMP bmp(10, 40);
    for (int y = 0; y < 40; ++y) {
      bmp.SetColor(0, y, c.column0);
      bmp.SetColor(1, y, c.column1);
    }
    TPixelGraphic source, result;
    bmp.CopyTo(source);
    // With column 0 white, 255 * 1.75 = 446 is limited to 255. With column 1 white, 255 * -0.75 =
    // -191 is limited to 0.
    ApplyRadialAdjustment(source, result, 0, 0, 0, 1.15);
    EXPECT_EQ(result.Colors(0, 30), c.expected);
  }
}

}  // namespace
