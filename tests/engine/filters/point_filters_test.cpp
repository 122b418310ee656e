// Point colour filters, the colour conversions and the rules that fill the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PGraphic.h"
#include "filter_test_util.h"
#include "filters/color_spaces.h"
#include "filters/filter_tables.h"
#include "filters/point_filters.h"

namespace {

// The plain form averages the channels with integer division: red alone gives 255 / 3 = 85, and
// (10 + 20 + 31) / 3 = 61 / 3 = 20. The weighted case for pure red is 299 * 765 / 1000 = 228, then
// 228 / 3 = 76. Green and blue follow the same way, with 587 giving 149 and 114 giving 29. White
// keeps 255 because the three weights sum to 1000.
TEST(PointFilters, GrayScaleWeightedAndPlain) {
  struct Case {
    TRGB in;
    bool weighted;
    unsigned grey;
  } cases[] = {
      {RGBOf(255, 0, 0), false, 85},
      {RGBOf(255, 0, 0), true, 76},  // (299 * 255 * 3 div 1000) div 3
      {RGBOf(0, 255, 0), true, 149},
      {RGBOf(0, 0, 255), true, 29},
      {RGBOf(255, 255, 255), true, 255},
      {RGBOf(10, 20, 31), false, 20},
  };
  for (const auto& c : cases) {
    TGrayScaleFilter f;
    f.RGBWeighting = c.weighted;
    // Printing the input in hex and the flag makes a failing case identifiable among the six.
    EXPECT_EQ(f.FilterColor(c.in), RGBOf(c.grey, c.grey, c.grey)) << std::hex << c.in << " " << c.weighted;
  }
}

TEST(PointFilters, NegativeInvertsEveryChannel) {
  TNegativeFilter f;
  // Each channel becomes 255 minus itself, so 128 turns into 127, not 128.
  EXPECT_EQ(f.FilterColor(RGBOf(0, 128, 255)), RGBOf(255, 127, 0));
}

// The expected values fit an offset of 255 * percent / 100, truncated, added to the index and
// clamped to 0..255. For example, 50 % gives +127, so 200 clamps to 255; -50 % gives 200 - 127 =
// 73; 1 % gives +2.
TEST(PointFilters, PercentTableFill) {
  struct Case {
    int percent, in, out;
  } cases[] = {{50, 0, 127}, {50, 200, 255}, {100, 0, 255}, {100, 77, 255}, {-100, 255, 0},
               {-100, 3, 0},  {-50, 200, 73}, {0, 42, 42},   {1, 0, 2}};
  for (const auto& c : cases) {
    std::uint8_t t[256];
    FillPercentTable(t, c.percent);
    EXPECT_EQ(t[c.in], c.out) << c.percent << "% at " << c.in;
  }
  TRGBFilter rgb;
  // The three percents go to red, green and blue in that order: red 0 becomes 127, green keeps 99,
  // and blue at -100 % drops to 0.
  ConfigurePercentTables(rgb, 50, 0, -100);
  EXPECT_EQ(rgb.FilterColor(RGBOf(0, 99, 200)), RGBOf(127, 99, 0));
  TCMYFilter cmy;  // cyan +50 takes red down: 255 - Clamp(255 - r + 127)
  ConfigurePercentTables(cmy, 50, 0, 0);
  // With the numbers: 255 - 200 = 55, then 55 + 127 = 182, then 255 - 182 = 73. Green and blue, at
  // 0 %, pass unchanged.
  EXPECT_EQ(cmy.FilterColor(RGBOf(200, 10, 20)), RGBOf(73, 10, 20));
}

// A hue table shifts each index by degrees * 256 / 360 modulo 256, so 180 is 128 steps and 90 is
// 64. A half turn either way lands on the same table.
TEST(PointFilters, HueTableFillWrapsAndPlusMinus180Agree) {
  std::uint8_t plus[256], minus[256], quarter[256];
  FillHueTable(plus, 180);
  FillHueTable(minus, -180);
  FillHueTable(quarter, 90);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(plus[i], minus[i]) << i;
    EXPECT_EQ(plus[i], (i + 128) % 256) << i;
    EXPECT_EQ(quarter[i], (i + 64) % 256) << i;
  }
  // Settings are brought into -180..180 by whole turns. 200 becomes -160 and -181 becomes 179.
  // Both ends stay as given: 180 stays 180, and -540 becomes -180.
  EXPECT_EQ(WrapHueSetting(200), -160);
  EXPECT_EQ(WrapHueSetting(-181), 179);
  EXPECT_EQ(WrapHueSetting(180), 180);
  EXPECT_EQ(WrapHueSetting(-540), -180);
}

TEST(PointFilters, HLSHalfTurnMakesRedCyan) {
  // Both signs of a half turn must give the same result, matching the identical tables checked
  // above.
  for (int h : {180, -180}) {
    THLSFilter f;
    ConfigureHueTables(f, h, 0, 0);
    EXPECT_EQ(f.FilterColor(RGBOf(255, 0, 0)), RGBOf(0, 255, 255)) << h;
  }
  THSVFilter hsv;
  ConfigureHueTables(hsv, 120, 0, 0);  // 120 degrees = 85.33 steps, truncated to 85 = 119.53 degrees
  // Red at a hue of 119.53 degrees has (120 - 119.53) / 60 * 255, about 2, of red left beside full
  // green.
  EXPECT_EQ(hsv.FilterColor(RGBOf(255, 0, 0)), RGBOf(2, 255, 0));
}

// Grey has no hue, so neither a hue turn nor a saturation change may tint it. The levels tried
// include both ends and their neighbours.
TEST(PointFilters, GreyStaysGreyUnderHueAndSaturationShifts) {
  THLSFilter hls;
  THSVFilter hsv;
  ConfigureHueTables(hls, 90, 0, 50);
  ConfigureHueTables(hsv, 90, 50, 0);
  for (unsigned g : {0u, 1u, 64u, 128u, 254u, 255u}) {
    EXPECT_EQ(hls.FilterColor(RGBOf(g, g, g)), RGBOf(g, g, g)) << g;
    EXPECT_EQ(hsv.FilterColor(RGBOf(g, g, g)), RGBOf(g, g, g)) << g;
  }
}

TEST(PointFilters, YCbCrBlueShiftOnMidGrey) {
  TYCbCrFilter f;
  ConfigurePercentTables(f, 0, 100, 0);
  // Only the Cb table moves. On mid grey that clamps blue at 255 and lowers green to 84. Red has
  // no Cb term, so it stays 128.
  EXPECT_EQ(f.FilterColor(RGBOf(128, 128, 128)), RGBOf(128, 84, 255));
}

// Default tables are identities, so each filter should give back its input. The grid of steps 5, 3
// and 7 samples about 52 × 86 × 37 colours per filter.
TEST(PointFilters, IdentityTablesKeepEveryColour) {
  TYCbCrFilter ycbcr;
  THLSFilter hls;
  THSVFilter hsv;
  TBCGFilter bcgY;
  bcgY.Brightness = 0;
  bcgY.UseY = true;
  bcgY.BuildTable();
  // FilterColor is reached through the common base type, so all four filters share the loop below.
  TPGFilter* filters[] = {&ycbcr, &hls, &hsv, &bcgY};
  const char* names[] = {"YCbCr", "HLS", "HSV", "BCG on Y"};
  for (int k = 0; k < 4; ++k) {
    // Holds the largest change of any channel over all sampled colours, per filter.
    int worst = 0;
    for (unsigned r = 0; r < 256; r += 5)
      for (unsigned g = 0; g < 256; g += 3)
        for (unsigned b = 0; b < 256; b += 7) {
          const TRGB out = filters[k]->FilterColor(RGBOf(r, g, b));
          worst = std::max({worst, std::abs(int(RedOf(out)) - int(r)), std::abs(int(GreenOf(out)) - int(g)),
                            std::abs(int(BlueOf(out)) - int(b))});
        }
    // The float conversions may move a channel by one rounding step; HLS and
    // HSV are exact.
    EXPECT_LE(worst, k == 1 || k == 2 ? 0 : 1) << names[k];
  }
}

TEST(PointFilters, BCGToneCurve) {
  TBCGFilter f;
  f.Brightness = 0;
  f.BuildTable();
  // Brightness 0 with the default contrast and gamma gives an identity curve.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(f.Table[i], i) << i;
  f.Gamma = 5;
  f.BuildTable();
  EXPECT_EQ(f.Table[128], 8);  // Round((128/255)^5 * 255)
  EXPECT_EQ(f.Table[255], 255);
  EXPECT_EQ(f.Table[0], 0);
  f.Gamma = 1;
  f.Contrast = 5;
  f.Brightness = -100;
  f.BuildTable();
  // Contrast 5 with brightness -100 pushes mid grey down to 0, while the top entry is still 255.
  EXPECT_EQ(f.Table[128], 0);
  EXPECT_EQ(f.Table[255], 255);
  f.Brightness = 100;
  f.Contrast = 0.2L;
  f.BuildTable();
  // Brightness +100 with contrast 0.2 lifts even the bottom entry to 255.
  EXPECT_EQ(f.Table[0], 255);
  f.Contrast = std::numeric_limits<Extended>::quiet_NaN();  // no curve value escapes the byte range
  f.BuildTable();
  // With NaN contrast, entry 7 comes out as 0.
  EXPECT_EQ(f.Table[7], 0);
  // Changes take effect at the next Prepare.
  TPixelGraphic image;
  ft::FillImage(image, 1, 1, RGBOf(128, 128, 128));
  TBCGFilter g;
  g.Brightness = 0;
  g.Gamma = 5;
  // g never calls BuildTable, and the image is both source and target. The expected 8 equals
  // Table[128] for gamma 5 above.
  image.ApplyFilter(g, image);
  EXPECT_EQ(image.Colors(0, 0), RGBOf(8, 8, 8));
}

TEST(PointFilters, BCGDialogPositions) {
  // The dialog scale is logarithmic: position 100 is factor 5, -100 is 0.2 and 0 is 1. The square
  // root of 5 is half way, which gives 50. The shown factor rounds to two decimals, so 2.2360…
  // becomes 2.24.
  EXPECT_EQ(BCGPositionOfFactor(std::sqrt(5.0L)), 50);
  EXPECT_NEAR(static_cast<double>(BCGFactorOfPosition(50)), 2.2360679775, 1e-9);
  EXPECT_NEAR(static_cast<double>(BCGShownFactor(50)), 2.24, 1e-12);
  EXPECT_NEAR(static_cast<double>(BCGShownFactor(-100)), 0.20, 1e-12);
  EXPECT_NEAR(static_cast<double>(BCGShownFactor(0)), 1.00, 1e-12);
  // Factors outside 0.2..5 (also zero and negative ones) are kept inside before the logarithm.
  EXPECT_EQ(BCGPositionOfFactor(0), -100);
  EXPECT_EQ(BCGPositionOfFactor(-3), -100);
  EXPECT_EQ(BCGPositionOfFactor(1000), 100);
  // A NaN factor lands on the neutral position 0.
  EXPECT_EQ(BCGPositionOfFactor(std::numeric_limits<Extended>::quiet_NaN()), 0);
  TBCGFilter f;
  // The arguments are brightness, contrast position, gamma position and the luminance switch.
  // Positions 100 and -100 become the factors 5 and 0.2.
  ConfigureBCG(f, -20, 100, -100, true);
  EXPECT_EQ(f.Brightness, -20);
  EXPECT_NEAR(static_cast<double>(f.Contrast), 5.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(f.Gamma), 0.2, 1e-15);
  EXPECT_TRUE(f.UseY);
}

// Hue is in degrees, and the other components are in 0..1. White and black have no hue. For HLS,
// white has saturation 0 and lightness 1.
TEST(ColorSpaces, KnownConversions) {
  struct Case {
    unsigned r, g, b;
    Extended h, s, v, hlsS, l;
  } cases[] = {
      {255, 0, 0, 0, 1, 1, 1, 0.5L},
      {0, 255, 0, 120, 1, 1, 1, 0.5L},
      {0, 0, 255, 240, 1, 1, 1, 0.5L},
      {255, 0, 255, 300, 1, 1, 1, 0.5L},
      {255, 255, 255, HueUndefined, 0, 1, 0, 1},
      {0, 0, 0, HueUndefined, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Extended h, s, v, hl, l, sl, r, g, b;
    // kOneBy255 scales the byte channels to the 0..1 range the conversions take.
    RGBToHSV(c.r * kOneBy255, c.g * kOneBy255, c.b * kOneBy255, h, s, v);
    EXPECT_NEAR(double(h), double(c.h), 1e-9);
    EXPECT_NEAR(double(s), double(c.s), 1e-12);
    EXPECT_NEAR(double(v), double(c.v), 1e-12);
    HSVToRGB(h, s, v, r, g, b);
    EXPECT_NEAR(double(r * 255), c.r, 1e-9);
    EXPECT_NEAR(double(g * 255), c.g, 1e-9);
    EXPECT_NEAR(double(b * 255), c.b, 1e-9);
    RGBToHLS(c.r * kOneBy255, c.g * kOneBy255, c.b * kOneBy255, hl, l, sl);
    // Only whether the hue is undefined is compared, since HLS and HSV hues agree only in that
    // respect here.
    EXPECT_EQ(hl == HueUndefined, c.h == HueUndefined);
    EXPECT_NEAR(double(l), double(c.l), 1e-12);
    EXPECT_NEAR(double(sl), double(c.hlsS), 1e-12);
    HLSToRGB(hl, l, sl, r, g, b);
    EXPECT_NEAR(double(r * 255), c.r, 1e-9);
    EXPECT_NEAR(double(b * 255), c.b, 1e-9);
  }
  Extended r, g, b;
  try {
    // A zero saturation with a defined hue is refused with the exact message below, rather than
    // giving a grey.
    HSVToRGB(10, 0, 0.5L, r, g, b);
    FAIL() << "defined hue without saturation accepted";
  } catch (const EPGSaturationHue& e) {
    EXPECT_STREQ(e.what(), "Saturation=0 and Hue defined");
  }
  EXPECT_THROW(HLSToRGB(0, 0.5L, 0, r, g, b), EPGSaturationHue);
  // Power refuses a negative base, and takes 0 to the power 0 as 1.
  EXPECT_THROW(Power(-1, 2), EPixelGraphic);
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_EQ(Power(0, 3), 0);
}

TEST(ColorSpaces, HueLookup) {
  std::uint8_t identity[256], quarter[256];
  FillHueTable(identity, 0);
  FillHueTable(quarter, 90);
  // Distance on the circle: a hue just below 360 is next to 0.
  auto circular = [](Extended a, Extended b) {
    // Adding 540 before fmod keeps the value positive for differences above -540. Subtracting 180
    // then gives the signed gap in -180..180. For example, a = 359 and b = 1 give 898 mod 360 =
    // 178, less 180 gives -2, so the distance is 2.
    const double d = std::fabs(std::fmod(double(a - b) + 540.0, 360.0) - 180.0);
    return d;
  };
  for (Extended h : {0.0L, 1.5L, 90.0L, 179.9L, 180.0L, 300.0L, 359.0L}) {
    const Extended same = LookupHue(identity, h), turned = LookupHue(quarter, h);
    EXPECT_NEAR(circular(same, h), 0.0, 1e-9) << double(h);
    EXPECT_NEAR(circular(turned, h + 90), 0.0, 1e-9) << double(h);
    // Every result must lie in [0, 360), also for 359 turned by 90.
    EXPECT_TRUE(same >= 0 && same < 360 && turned >= 0 && turned < 360) << double(h);
  }
  // Between entries 250 and 2 the table runs on to 258 (= 2 on the circle):
  // half way is 254, not 126.
  std::uint8_t t[256];
  FillHueTable(t, 0);
  // Entries 127 and 128 are the pair the comment above speaks of. The expected value works out to
  // 254 * 360 / 256 - 180 = 177.1875 degrees.
  t[127] = 250;
  t[128] = 2;
  EXPECT_NEAR(double(LookupHue(t, 359.296875L)), 254 * 360.0 / 256 - 180, 1e-9);
  // The top index gives entry 255 itself. A fractional index is linear between neighbours, so
  // 12.25 lies a quarter of the way from 12 to 13.
  EXPECT_EQ(LookupInterpolated(identity, 255.0L), 255);
  EXPECT_NEAR(double(LookupInterpolated(identity, 12.25L)), 12.25, 1e-15);
}

// The row forms (raw memory, remembered colours) against FilterColor and the
// plain formulas, on random images with random tables.
TEST(PointFilters, RowFormsMatchPerColourResults) {
  TPixelGraphic image;
  // An odd width of 67 gives rows whose byte length is not a multiple of four, with seed 7.
  ft::RandomImage(image, 67, 13, 7);
  std::mt19937 rng(11);
  // Fills all three tables of a table filter with random bytes from the shared generator, so each
  // call gives new tables.
  auto randomTables = [&](TXXXFilter& f) {
    for (int i = 0; i < 256; ++i) {
      f.Table1[i] = static_cast<std::uint8_t>(rng());
      f.Table2[i] = static_cast<std::uint8_t>(rng());
      f.Table3[i] = static_cast<std::uint8_t>(rng());
    }
  };
  TGrayScaleFilter gray, plain;
  // gray keeps its default weighting, which the reference treats as the weighted formula.
  plain.RGBWeighting = false;
  TNegativeFilter negative;
  TRGBFilter rgb;
  TCMYFilter cmy;
  TYCbCrFilter ycbcr;
  THLSFilter hls;
  THSVFilter hsv;
  TBCGFilter bcg, bcgY;
  for (TXXXFilter* f : std::initializer_list<TXXXFilter*>{&rgb, &cmy, &ycbcr, &hls, &hsv}) randomTables(*f);
  // Both BCG filters get the same curve settings, and only bcgY works on luminance.
  bcg.Brightness = bcgY.Brightness = 12;
  bcg.Contrast = bcgY.Contrast = 1.7L;
  bcg.Gamma = bcgY.Gamma = 0.6L;
  bcgY.UseY = true;

  // Plain formulas, written out independently of the filters.
  auto reference = [&](TPGFilter* f, unsigned r, unsigned g, unsigned b) -> TRGB {
    if (f == &gray) {
      // The weights 897, 1761 and 342 are three times 299, 587 and 114. This matches the division
      // by 1000 and then by 3 in the first test.
      const unsigned v = (897 * r + 1761 * g + 342 * b) / 1000 / 3;
      return RGBOf(v, v, v);
    }
    if (f == &plain) return RGBOf((r + g + b) / 3, (r + g + b) / 3, (r + g + b) / 3);
    if (f == &negative) return RGBOf(255 - r, 255 - g, 255 - b);
    if (f == &rgb) return RGBOf(rgb.Table1[r], rgb.Table2[g], rgb.Table3[b]);
    // CMY tables index the complement and are complemented back, as in the cyan example above.
    if (f == &cmy) return RGBOf(255 - cmy.Table1[255 - r], 255 - cmy.Table2[255 - g], 255 - cmy.Table3[255 - b]);
    if (f == &bcg) return RGBOf(bcg.Table[r], bcg.Table[g], bcg.Table[b]);
    // Filters without a plain formula here are compared with their own FilterColor, which checks
    // that the row form matches the per-colour form.
    return f->FilterColor(RGBOf(r, g, b));
  };
  TPGFilter* all[] = {&gray, &plain, &negative, &rgb, &cmy, &ycbcr, &hls, &hsv, &bcg, &bcgY};
  for (int round = 0; round < 2; ++round) {
    for (TPGFilter* f : all) {
      TPixelGraphic out;
      out.ApplyFilter(*f, image);
      // ApplyFilter has finished with the filter, so it is prepared again on the source before
      // reference calls FilterColor, and finished afterwards.
      f->Prepare(&image);
      for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
          const TRGB c = image.Colors(x, y);
          // ASSERT stops at the first mismatched pixel, so one broken filter does not report
          // thousands of failures.
          ASSERT_EQ(out.Colors(x, y), reference(f, RedOf(c), GreenOf(c), BlueOf(c))) << x << "," << y;
        }
      f->Finish();
    }
    // Tables changed between runs take effect; remembered colours are not reused.
    for (TXXXFilter* f : std::initializer_list<TXXXFilter*>{&rgb, &cmy, &ycbcr, &hls, &hsv}) randomTables(*f);
    // A new gamma must rebuild bcgY's table at the next Prepare, so the second round checks that
    // settings changed between runs are used.
    bcgY.Gamma = 2.5L;
  }
}

}  // namespace
