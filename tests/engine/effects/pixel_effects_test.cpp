// The fast bitmap and the effects that work pixel by pixel: noise, spray
// paint, emboss and mosaic.
#include <gtest/gtest.h>

#include <algorithm>

#include "PGraphic.h"
#include "effects/effects.h"
#include "effects_test_util.h"

namespace {

// Each pixel takes three bytes, and rows are padded to a multiple of four. The padding works out
// to w % 4. For example, w = 3 gives 9 bytes plus 3 padding to make 12, and w = 5 gives 15 plus 1
// to make 16.
TEST(FastBMP, RowsArePaddedTopDownAndRoundTripAnImage) {
  for (int w : {1, 2, 3, 4, 5}) {
    TFastBMP bmp(w, 3);
    EXPECT_EQ(bmp.RowPadding(), w % 4);
    EXPECT_EQ(bmp.RowStride() % 4, 0);
    // A positive difference of exactly one stride means row 1 follows row 0 in memory, so rows are
    // stored top down.
    EXPECT_EQ(bmp.Scanline(1) - bmp.Scanline(0), bmp.RowStride());
  }
  TPixelGraphic image, back;
  image.SetSize(5, 3, cr24Bit);
  image.SetPixel(1, 0, RGBOf(1, 2, 3));  // top row
  image.SetPixel(4, 2, RGBOf(9, 8, 7));
  const TFastBMP bmp(image);
  EXPECT_EQ(bmp.Color(1, 0), RGBOf(1, 2, 3));
  // Bytes are stored blue, green, red, so byte 0 of RGBOf(1, 2, 3) is the blue 3.
  EXPECT_EQ(bmp.Pixel(1, 0)[0], 3);  // blue first
  bmp.CopyTo(back);
  EXPECT_EQ(back.ColorResolution(), cr24Bit);
  EXPECT_EQ(back.Colors(4, 2), RGBOf(9, 8, 7));
  EXPECT_EQ(back.Colors(1, 0), RGBOf(1, 2, 3));
  // Paletted images come in by their colours.
  TPixelGraphic paletted;
  paletted.SetSize(2, 1, cr8Bit);
  paletted.SetPaletteCount(2);
  paletted.SetPaletteEntry(1, RGBOf(200, 100, 50));
  paletted.SetPixel(1, 0, 1);
  // A paletted image is converted through its palette entries, not its raw indices.
  EXPECT_EQ(TFastBMP(paletted).Color(1, 0), RGBOf(200, 100, 50));
}

TEST(PixelEffects, AmountZeroChangesNothing) {
  const TFastBMP original = et::RandomBMP(9, 6, 1);
  TFastBMP bmp = original, target;
  AddColorNoise(bmp, 0);
  AddMonoNoise(bmp, 0);
  // A block size of zero or a negative one leaves the bitmap unchanged, like amount 0.
  Mosaic(bmp, 0, 3);
  Mosaic(bmp, 3, -1);
  EXPECT_TRUE(vt::SamePixels(bmp, original));
  SprayPaint(original, target, 0);
  EXPECT_TRUE(vt::SamePixels(target, original));
}

TEST(PixelEffects, NoiseStaysInsideTheByteRange) {
  struct Case {
    TRGB colour;
    int low, high;
  } cases[] = {{RGBOf(255, 255, 255), 205, 255}, {0, 0, 49}};
  for (const auto& c : cases) {
    TFastBMP colour = et::FlatBMP(40, 30, c.colour), mono = colour;
    // One generator feeds both effects, so the mono noise draws from the stream after the colour
    // noise has used it.
    TEffectRandom random(7);
    AddColorNoise(colour, 100, random);
    AddMonoNoise(mono, 100, random);
    int lo = 255, hi = 0, distinct = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const std::uint8_t* p = colour.Pixel(x, y);
        for (int k = 0; k < 3; ++k) lo = std::min<int>(lo, p[k]), hi = std::max<int>(hi, p[k]);
        // This counts pixels whose blue and green bytes differ.
        distinct += p[0] != p[1];
        const std::uint8_t* m = mono.Pixel(x, y);
        for (int k = 0; k < 3; ++k) lo = std::min<int>(lo, m[k]), hi = std::max<int>(hi, m[k]);
        ASSERT_TRUE(m[0] == m[1] && m[1] == m[2]) << "mono noise moves the channels together";
      }
    EXPECT_GE(lo, c.low);
    EXPECT_LE(hi, c.high);
    EXPECT_GT(distinct, 0) << "colour noise moves the channels apart";
  }
}

TEST(PixelEffects, SeededRunsRepeat) {
  const TFastBMP original = et::RandomBMP(16, 16, 3);
  TFastBMP a = original, b = original, c = original;
  // Equal seeds must give equal output; the seed 43 must give a different one.
  TEffectRandom r1(42), r2(42), r3(43);
  AddColorNoise(a, 60, r1);
  AddColorNoise(b, 60, r2);
  AddColorNoise(c, 60, r3);
  EXPECT_TRUE(vt::SamePixels(a, b));
  EXPECT_FALSE(vt::SamePixels(a, c));
}

TEST(PixelEffects, SprayPaintTakesPixelsFromNearby) {
  // Each pixel's colour names its own position.
  TFastBMP source(30, 20), target;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) source.SetColor(x, y, RGBOf(static_cast<unsigned>(x), static_cast<unsigned>(y), 0));
  TEffectRandom random(5);
  const int amount = 6;
  SprayPaint(source, target, amount, random);
  ASSERT_EQ(target.Width(), 30);
  int moved = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const TRGB c = target.Color(x, y);
      const int sx = static_cast<int>(RedOf(c)), sy = static_cast<int>(GreenOf(c));
      ASSERT_LT(std::abs(sx - x), amount) << x << "," << y;
      ASSERT_LT(std::abs(sy - y), amount) << x << "," << y;
      moved += sx != x || sy != y;
    }
  // More than 100 of the 600 pixels must have come from somewhere else.
  EXPECT_GT(moved, 100);
}

// Emboss written out pixel by pixel.
TFastBMP ReferenceEmboss(const TFastBMP& in) {
  TFastBMP out = in;
  const int w = in.Width(), h = in.Height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TRGB q;
      // Rows up to h - 3 pair with the pixel one down and to the right, clamped to column w - 1
      // when x > w - 3. The last two rows all pair with (min(1, w - 1), h - 1). For example, in 7
      // x 5, (6, 1) uses (6, 2) and (2, 3) uses (1, 4).
      if (y <= h - 3)
        q = in.Color(x <= w - 3 ? x + 1 : w - 1, y + 1);
      else
        q = in.Color(std::min(1, w - 1), h - 1);
      const TRGB p = in.Color(x, y);
      // Each channel is the average of the pixel and its inverted partner. Equal values give (255
      // - v + v) >> 1 = 127, so any flat area turns mid grey.
      out.SetColor(x, y,
                   RGBOf(((255 - RedOf(q)) + RedOf(p)) >> 1, ((255 - GreenOf(q)) + GreenOf(p)) >> 1,
                         ((255 - BlueOf(q)) + BlueOf(p)) >> 1));
    }
  return out;
}

TEST(PixelEffects, Emboss) {
  TFastBMP grey = et::FlatBMP(7, 5, RGBOf(200, 200, 200));
  Emboss(grey);
  EXPECT_TRUE(vt::SamePixels(grey, et::FlatBMP(7, 5, RGBOf(127, 127, 127))));
  // These sizes include single rows, single columns and sizes under 3, where the clamped branches
  // decide every pixel.
  for (auto [w, h] : {std::pair{1, 1}, {1, 6}, {6, 1}, {2, 2}, {3, 3}, {17, 9}}) {
    const TFastBMP original = et::RandomBMP(w, h, static_cast<std::uint32_t>(w * 31 + h));
    TFastBMP bmp = original;
    Emboss(bmp);
    EXPECT_TRUE(vt::SamePixels(bmp, ReferenceEmboss(original))) << w << "x" << h;
  }
}

TEST(PixelEffects, MosaicBlocksReachTheEdgesAndSampleInsideOrBeyond) {
  const TFastBMP original = et::RandomBMP(10, 10, 9);
  TFastBMP bmp = original;
  Mosaic(bmp, 4, 4);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // For example, x = 6 lies in the block starting at 4 and samples column 6; x = 9 lies in the
      // block at 8, whose sample column 10 clamps to 9.
      const int bx = x / 4 * 4, by = y / 4 * 4;
      // Samples at (bx + 2, by + 2), the last column or row where that lies outside.
      const TRGB expected = original.Color(std::min(bx + 2, 9), std::min(by + 2, 9));
      ASSERT_EQ(bmp.Color(x, y), expected) << x << "," << y;
    }
  // One pixel wide blocks take the right-hand neighbour's colour.
  TFastBMP row = original;
  Mosaic(row, 1, 10);
  // A block ten rows tall samples row 5 for the whole column, and the last column clamps to 9.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(row.Color(x, 3), original.Color(std::min(x + 1, 9), 5)) << x;
}

TEST(PixelEffects, EditorRunsGiveTrueColourImages) {
  TPixelGraphic image;
  image.SetSize(6, 4, cr8Bit);
  image.SetPaletteCount(2);
  image.SetPaletteEntry(1, RGBOf(120, 120, 120));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) image.SetPixel(x, y, 1);
  int changes = 0;
  image.OnChange = [&](TPixelGraphic*) { ++changes; };
  ApplyEmboss(image);
  EXPECT_EQ(image.ColorResolution(), cr24Bit);
  // Flat 120 embosses to (135 + 120) >> 1 = 127. The run leaves the image in 24-bit and raises one
  // change event.
  EXPECT_EQ(image.Colors(3, 2), RGBOf(127, 127, 127));
  EXPECT_EQ(changes, 1);
  ApplyMosaic(image, 2, 2);
  ApplyMonoNoise(image, 0);
  // Mosaic and zero noise leave the flat 127 unchanged.
  EXPECT_EQ(image.Colors(5, 3), RGBOf(127, 127, 127));
}

}  // namespace
