// Bilinear sampling, Fisheye, Swirl and the 3D bevel.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "PGraphic.h"
#include "effects/effects.h"
#include "effects_test_util.h"

namespace {

TRGB Sample(const TFastBMP& bmp, float sx, float sy, TRGB background = RGBOf(1, 2, 3)) {
  std::uint8_t out[3];
  SampleBilinear(bmp, sx, sy, background, out);
  return RGBOf(out[2], out[1], out[0]);
}

TEST(SampleBilinear, ExactTiledSamples) {
  TFastBMP bmp(4, 3);
  bmp.SetColor(0, 0, RGBOf(0, 0, 0));
  bmp.SetColor(1, 0, RGBOf(100, 200, 40));
  bmp.SetColor(3, 0, RGBOf(200, 0, 80));
  bmp.SetColor(3, 2, RGBOf(60, 60, 60));
  EXPECT_EQ(Sample(bmp, 1, 0), RGBOf(100, 200, 40));
  EXPECT_EQ(Sample(bmp, 0.5f, 0), RGBOf(50, 100, 20));
  // Whole tiles away the same pixels come back, on both sides.
  for (float shift : {4.0f, -4.0f, 400.0f, -4000.0f}) {
    EXPECT_EQ(Sample(bmp, 1 + shift, 0), RGBOf(100, 200, 40)) << shift;
    EXPECT_EQ(Sample(bmp, 0.5f + shift, 3 * shift), RGBOf(50, 100, 20)) << shift;
  }
  EXPECT_EQ(Sample(bmp, -1, -1), RGBOf(60, 60, 60));
  // Between -1 and 0 the sample lies between the last and the first column.
  EXPECT_EQ(Sample(bmp, -0.25f, 0), RGBOf(50, 0, 20));
  EXPECT_EQ(Sample(bmp, -1e-9f, 0), RGBOf(0, 0, 0));
  // Any finite coordinate wraps; others give the background.
  Sample(bmp, 3e38f, -3e38f);
  EXPECT_EQ(Sample(bmp, NAN, 0), RGBOf(1, 2, 3));
  EXPECT_EQ(Sample(bmp, 0, INFINITY), RGBOf(1, 2, 3));
}

TEST(Fisheye, CentreStaysAndTheLensRadiusShowsTheBackground) {
  const TFastBMP source = et::RandomBMP(8, 6, 4);
  TFastBMP target;
  Fisheye(source, target, 1.0L);
  EXPECT_EQ(target.Color(4, 3), source.Color(4, 3));
  // 4 x 10 with amount 1: pixel (2, 9) lies exactly at the radius 4.
  const TFastBMP tall = et::RandomBMP(4, 10, 5);
  Fisheye(tall, target, 1.0L, RGBOf(9, 9, 9));
  EXPECT_EQ(target.Color(2, 9), RGBOf(9, 9, 9));
  EXPECT_EQ(target.Color(2, 5), tall.Color(2, 5));
  // No amount gives a finite lens either.
  Fisheye(source, target, std::numeric_limits<Extended>::quiet_NaN(), RGBOf(4, 4, 4));
  EXPECT_EQ(target.Color(0, 0), RGBOf(4, 4, 4));
  Fisheye(source, target, 0);  // radius 0: everything comes from the centre
  EXPECT_EQ(target.Color(1, 1), source.Color(4, 3));
}

TEST(Swirl, HugeAmountIsAQuarterTurn) {
  const TFastBMP source = et::RandomBMP(7, 7, 6);
  TFastBMP target;
  Swirl(source, target, INT_MAX);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(target.Color(x, y), source.Color(3 - (y - 3), 3 + (x - 3))) << x << "," << y;
  Swirl(source, target, 0, RGBOf(5, 5, 5));
  EXPECT_EQ(target.Color(0, 0), RGBOf(5, 5, 5));
  EXPECT_EQ(target.Color(3, 3), source.Color(3, 3));
}

// The bevel written out with the engine's colour access; the factors are
// exact hundredths.
void ReferenceBevel(TPixelGraphic& image, int rings) {
  auto scale = [&](int x, int y, unsigned percent, bool limit) {
    if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
    const TRGB c = image.Colors(x, y);
    unsigned v[3] = {RedOf(c), GreenOf(c), BlueOf(c)};
    for (unsigned& ch : v) {
      const unsigned t = ch * percent / 100;
      ch = limit && t >= 256 ? 255u : t;
    }
    image.SetColor(x, y, RGBOf(v[0], v[1], v[2]));
  };
  const int w = image.Width(), h = image.Height();
  for (int i = 0; i < rings; ++i) {
    for (int x = i; x <= w - 1 - i; ++x) {
      scale(x, i, 155, true);
      scale(x, h - 1 - i, 70, false);
    }
    for (int y = i + 1; y <= h - 1 - i; ++y) {
      scale(i, y, 130, true);
      if (y < h - i - 2) scale(w - 1 - i, y, 80, false);
    }
  }
}

TEST(Bevel3D, MatchesThePixelByPixelBevel) {
  struct Case {
    int w, h, rings;
  } cases[] = {{20, 10, 0}, {20, 10, 1}, {9, 7, 3}, {200, 2, 6}, {3, 40, 5}, {1, 1, 4}, {5, 5, 1000000}};
  for (const auto& c : cases) {
    TPixelGraphic image, reference;
    et::RandomBMP(c.w, c.h, static_cast<std::uint32_t>(c.w + c.h)).CopyTo(image);
    reference.Assign(&image);
    Bevel3D(image, c.rings);
    ReferenceBevel(reference, std::min(c.rings, 100));
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(image.Colors(x, y), reference.Colors(x, y)) << c.w << "x" << c.h << " rings " << c.rings << " at " << x << "," << y;
  }
  TPixelGraphic white;
  et::FlatBMP(3, 3, RGBOf(200, 100, 10)).CopyTo(white);
  Bevel3D(white, 1);
  EXPECT_EQ(white.Colors(1, 0), RGBOf(255, 155, 15));  // lighter by 1.55, limited
  // 1.3 is exact: 90 becomes Trunc(117.0), not 116 (binary floating point
  // holds 1.3 a little low).
  TPixelGraphic edges;
  et::FlatBMP(6, 6, RGBOf(90, 170, 190)).CopyTo(edges);
  Bevel3D(edges, 1);
  EXPECT_EQ(edges.Colors(0, 2), RGBOf(117, 221, 247));  // left: x 1.3
  EXPECT_EQ(edges.Colors(2, 0), RGBOf(139, 255, 255));  // top: x 1.55
  EXPECT_EQ(edges.Colors(2, 5), RGBOf(63, 119, 133));   // bottom: x 0.7
  EXPECT_EQ(edges.Colors(5, 2), RGBOf(72, 136, 152));   // right: x 0.8
}

// The background a paletted image was given while it was still true colour
// (as the view sets it before every load) is the colour the lens effects
// show beyond the picture.
TEST(LensEffects, PalettedImagesUseTheBackgroundTheyWereGiven) {
  auto paletted = [] {
    auto g = std::make_unique<TPixelGraphic>();
    g->SetBackGroundColor(RGBOf(9, 8, 7));  // still empty and true colour
    g->SetSize(4, 10, cr8Bit);
    g->SetPaletteCount(2);
    g->SetPaletteEntry(0, RGBOf(200, 0, 0));
    g->SetPaletteEntry(1, RGBOf(0, 0, 200));
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 4; ++x) g->SetPixel(x, y, static_cast<std::uint32_t>((x + y) & 1));
    return g;
  };
  auto fisheye = paletted();
  ApplyFisheye(*fisheye, 1.0L);
  EXPECT_EQ(fisheye->Colors(2, 9), RGBOf(9, 8, 7)) << "the pixel at the lens radius";
  auto swirl = paletted();
  ApplySwirl(*swirl, 0);
  EXPECT_EQ(swirl->Colors(0, 0), RGBOf(9, 8, 7));
  auto source = paletted();
  TPixelGraphic radial;
  ApplyRadialAdjustment(*source, radial, 0, 0, 0, 3, nullptr);  // three times the radius: all outside
  EXPECT_EQ(radial.Colors(0, 0), RGBOf(9, 8, 7));
}

TEST(Compositions, PencilPosterizeAndBevel) {
  TPixelGraphic flat, pencil, poster, bevel;
  et::FlatBMP(12, 8, RGBOf(90, 30, 200)).CopyTo(flat);
  MakePencilDrawing(flat, pencil);
  EXPECT_EQ(pencil.ColorResolution(), cr24Bit);
  EXPECT_EQ(pencil.Colors(5, 5), RGBOf(255, 255, 255));  // flat areas are paper
  MakePosterized(flat, poster);
  EXPECT_EQ(poster.ColorResolution(), cr4Bit);
  EXPECT_LE(poster.PaletteCount(), 8);
  EXPECT_EQ(poster.Width(), 12);
  TPixelGraphic wide;
  et::FlatBMP(40, 5, RGBOf(100, 100, 100)).CopyTo(wide);
  Make3DBevel(wide, bevel);  // Trunc(40 x 0.03) = 1 ring
  EXPECT_EQ(bevel.Colors(5, 0), RGBOf(155, 155, 155));
  EXPECT_EQ(bevel.Colors(5, 1), RGBOf(100, 100, 100));
  EXPECT_EQ(bevel.Colors(5, 4), RGBOf(70, 70, 70));
}

}  // namespace
