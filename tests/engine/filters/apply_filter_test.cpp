// ApplyFilter: in place and into another image, the palette route, the pixel
// route with its serpentine order, progress, abort and failures.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "PGraphic.h"
#include "filter_test_util.h"
#include "filters/conv_filter.h"
#include "filters/point_filters.h"

namespace {

// Records the order of FilterPixel calls; returns a colour made of (x, y).
class RecordingFilter : public TPGFilter {
 public:
  // Each call is logged in order, and the returned colour encodes the position with blue fixed at
  // 7.
  TRGB FilterPixel(int x, int y) override {
    calls.emplace_back(x, y);
    return RGBOf(static_cast<unsigned>(x), static_cast<unsigned>(y), 7);
  }
  void Finish() override {
    ++finishes;
    // The base Finish still runs so the tests can see Source return to nullptr.
    TPGFilter::Finish();
  }
  std::vector<std::pair<int, int>> calls;
  int finishes = 0;
};

// Both the per-colour and the row-wise entry points throw, so the run fails whichever route
// ApplyFilter picks.
class ThrowingFilter : public TNegativeFilter {
 public:
  TRGB FilterColor(TRGB) override { throw std::runtime_error("boom"); }
  bool FilterBGR(const std::uint8_t*, std::uint8_t*, int) override { throw std::runtime_error("boom"); }
  void Finish() override {
    ++finishes;
    TNegativeFilter::Finish();
  }
  int finishes = 0;
};

TEST(ApplyFilter, PointFilterInPlaceInvertsATrueColourImage) {
  TPixelGraphic image, original;
  ft::RandomImage(image, 13, 5, 3);
  original.Assign(&image);
  int changes = 0;
  image.OnChange = [&](TPixelGraphic*) { ++changes; };
  TNegativeFilter negative;
  image.ApplyFilter(negative, image);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(image.Colors(x, y), (~original.Colors(x, y)) & 0xFFFFFFu);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(negative.Source, nullptr);
}

// A filter that reads neighbours cannot write into its own source. It must throw EPGFilter before
// raising a change or touching a pixel.
TEST(ApplyFilter, NonPointFilterInPlaceIsRefusedBeforeAnythingChanges) {
  TPixelGraphic image, original;
  ft::RandomImage(image, 6, 4, 5);
  original.Assign(&image);
  int changes = 0;
  image.OnChange = [&](TPixelGraphic*) { ++changes; };
  TConvFilter sharpen;
  sharpen.SetupSharpen(dsGaussian, true, 0.75L, 50);
  try {
    image.ApplyFilter(sharpen, image);
    FAIL() << "in-place convolution accepted";
  } catch (const EPGFilter& e) {
    EXPECT_STREQ(e.what(), "Cannot apply this filter to a source that is identical to the target");
  }
  EXPECT_EQ(changes, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(image.Colors(x, y), original.Colors(x, y));
}

// On a paletted source the negative is applied to the 40 palette entries only. Indices are
// unchanged and no progress events fire, both in place and into a separate image.
TEST(ApplyFilter, PaletteRouteChangesOnlyThePaletteAndRaisesNoProgress) {
  TPixelGraphic source;
  ft::RandomPaletteImage(source, 9, 7, 40, 9);
  struct Target {
    const char* name;
    bool inPlace;
  } targets[] = {{"in place", true}, {"into an 8-bit image", false}};
  for (const auto& t : targets) {
    TPixelGraphic other;
    // This starts as a 1 x 1 image and must end up with the source's 40 entries and size.
    other.SetSize(1, 1, cr8Bit);
    TPixelGraphic& target = t.inPlace ? source : other;
    TPixelGraphic before;
    before.Assign(&source);
    ft::ProgressCounter progress;
    progress.Attach(target);
    TNegativeFilter negative;
    target.ApplyFilter(negative, source);
    EXPECT_EQ(progress.starts + progress.steps + progress.ends, 0) << t.name;
    ASSERT_EQ(target.ColorResolution(), cr8Bit) << t.name;
    ASSERT_EQ(target.PaletteCount(), 40) << t.name;
    for (int i = 0; i < 40; ++i)
      EXPECT_EQ(target.PaletteEntries(i), (~before.PaletteEntries(i)) & 0xFFFFFFu) << t.name << " entry " << i;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x) ASSERT_EQ(target.Pixels(x, y), before.Pixels(x, y)) << t.name;
    // The in-place run inverted the source's palette, so it is restored before the next target is
    // tried.
    if (t.inPlace) source.Assign(&before);
  }
}

TEST(ApplyFilter, PixelRouteVisitsOddRowsRightToLeft) {
  TPixelGraphic source, target;
  ft::RandomImage(source, 3, 3, 1);
  target.SetSize(1, 1, cr24Bit);
  ft::ProgressCounter progress;
  progress.Attach(target);
  RecordingFilter f;
  target.ApplyFilter(f, source);
  // Even rows run left to right and odd rows right to left.
  const std::vector<std::pair<int, int>> order = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};
  EXPECT_EQ(f.calls, order);
  EXPECT_EQ(f.finishes, 1);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Colors(2, 1), RGBOf(2, 1, 7));
  EXPECT_EQ(progress.starts, 1);
  // Progress reports once per row, and the last step equals the maximum, 2, which is the height
  // minus one.
  EXPECT_EQ(progress.steps, 3);
  EXPECT_EQ(progress.lastStep, 2);
  EXPECT_EQ(progress.lastMax, 2);
  EXPECT_EQ(progress.ends, 1);
}

TEST(ApplyFilter, TrueColourSourceIntoPalettedTargetTakesThePixelRoute) {
  TPixelGraphic source, target;
  ft::RandomImage(source, 8, 6, 21);
  target.SetSize(1, 1, cr1Bit);
  target.SetPaletteIdent(pBlackWhite);
  // With Dither off, each pixel goes to the nearest of black and white, so grey 128 and above
  // becomes white.
  target.Dither = false;
  ft::ProgressCounter progress;
  progress.Attach(target);
  TGrayScaleFilter gray;
  target.ApplyFilter(gray, source);
  EXPECT_EQ(target.ColorResolution(), cr1Bit);
  EXPECT_EQ(progress.steps, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      // The grey filter gives three equal channels, so red alone is the grey level.
      const unsigned g = RedOf(gray.FilterColor(source.Colors(x, y)));
      ASSERT_EQ(target.Colors(x, y), g >= 128 ? RGBOf(255, 255, 255) : 0u) << x << "," << y;
    }
}

// With Dither on, a paletted target gets the diffusion pass row by row in
// serpentine order: the same pixels as writing the filtered colours through
// the image's own dithered write in that order.
TEST(ApplyFilter, DitheredTargetDiffusesInSerpentineOrder) {
  TPixelGraphic source, target, expected;
  ft::RandomImage(source, 19, 11, 31);
  for (TPixelGraphic* t : {&target, &expected}) {
    t->SetSize(19, 11, cr4Bit);
    t->SetPaletteIdent(pSys16);
    t->Dither = true;
  }
  TNegativeFilter negative;
  target.ApplyFilter(negative, source);
  // Error diffusion carries each pixel's error to pixels not yet written. The reference therefore
  // has to call DitherBegin, then DitherNextRow before each row, then DitherPixel in the same
  // serpentine order, then DitherEnd.
  expected.DitherBegin();
  for (int y = 0; y < 11; ++y) {
    expected.DitherNextRow();
    for (int i = 0; i < 19; ++i) {
      const int x = y % 2 == 0 ? i : 18 - i;
      expected.DitherPixel(x, y, negative.FilterColor(source.Colors(x, y)));
    }
  }
  expected.DitherEnd();
  int differ = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 19; ++x) {
      ASSERT_EQ(target.Pixels(x, y), expected.Pixels(x, y)) << x << "," << y;
      // This counts pixels whose dithered index differs from the plain nearest-colour index; above
      // zero proves diffusion took place.
      differ += target.Pixels(x, y) != target.ColorToIndex(negative.FilterColor(source.Colors(x, y)));
    }
  EXPECT_GT(differ, 0) << "dithering moved no pixel off its nearest colour";
}

TEST(ApplyFilter, AbortStopsAfterTheRowAndLeavesTheRestAsSized) {
  TPixelGraphic source, target;
  ft::FillImage(source, 4, 5, RGBOf(10, 20, 30));
  target.SetSize(1, 1, cr24Bit);
  // Aborting at step 1 keeps rows 0 and 1 filtered. Rows 2 to 4 keep the zero they had when the
  // target was sized.
  target.OnProgress = [](TPixelGraphic*, int step, int, bool& abort) { abort = step == 1; };
  TNegativeFilter negative;
  target.ApplyFilter(negative, source);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 4; ++x)
      ASSERT_EQ(target.Colors(x, y), y <= 1 ? RGBOf(245, 235, 225) : 0u) << x << "," << y;
}

TEST(ApplyFilter, FailuresStillFinishTheFilter) {
  TPixelGraphic source, target, palette;
  ft::RandomImage(source, 4, 4, 2);
  ThrowingFilter f;
  // The pixel route into an empty target and, below, the in-place palette route both throw. Finish
  // must still run once for each, and Source must return to nullptr.
  EXPECT_THROW(target.ApplyFilter(f, source), std::runtime_error);
  EXPECT_EQ(f.finishes, 1);
  ft::RandomPaletteImage(palette, 4, 4, 8, 3);
  EXPECT_THROW(palette.ApplyFilter(f, palette), std::runtime_error);
  EXPECT_EQ(f.finishes, 2);
  EXPECT_EQ(f.Source, nullptr);
}

// An empty source empties the target without any FilterPixel call, yet still raises exactly one
// change event.
TEST(ApplyFilter, EmptySourceGivesAnEmptyTargetAndOneChange) {
  TPixelGraphic source, target;
  ft::RandomImage(target, 3, 3, 4);
  int changes = 0;
  target.OnChange = [&](TPixelGraphic*) { ++changes; };
  RecordingFilter f;
  target.ApplyFilter(f, source);
  EXPECT_EQ(target.Width(), 0);
  EXPECT_TRUE(f.calls.empty());
  EXPECT_EQ(changes, 1);
}

}  // namespace
