// Optimised palettes: median cut for true-colour sources, octree for paletted ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "PGraphic.h"

namespace {

// Resizes the image to true colour and writes each pixel from the callback, row by row.
void Fill24(TPixelGraphic& img, int w, int h, const std::function<TRGB(int, int)>& colourAt) {
  img.SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.SetPixel(x, y, colourAt(x, y));
}

// Returns the largest difference of any single channel, so a distance of 4 means every channel is
// within 4.
int Dist(TRGB a, TRGB b) {
  return std::max({std::abs(int(RedOf(a)) - int(RedOf(b))), std::abs(int(GreenOf(a)) - int(GreenOf(b))),
                   std::abs(int(BlueOf(a)) - int(BlueOf(b)))});
}

}  // namespace

// Median cut splits only boxes with spread, so three colours give three entries although 16 are
// allowed.
TEST(OptimizedPalette, ThreeColoursGiveThreeEntries) {
  const TRGB colours[3] = {RGBOf(255, 0, 0), RGBOf(0, 200, 0), RGBOf(10, 20, 250)};
  TPixelGraphic src;
  Fill24(src, 9, 9, [&](int x, int y) { return colours[(x + y) % 3]; });
  TPixelGraphic target;
  target.SetSize(9, 9, cr4Bit);
  CreateOptimizedPalette(target, src, 16, false);
  ASSERT_EQ(target.PaletteCount(), 3);  // no box with spread left to split
  for (TRGB c : colours) {
    int best = 999;
    for (int i = 0; i < 3; ++i) best = std::min(best, Dist(c, target.PaletteEntries(i)));
    EXPECT_LE(best, 4) << std::hex << c;  // entries are the centres of 8x4x8 cells
  }
}

TEST(OptimizedPalette, EntryIsCountWeightedMeanOfCellCentres) {
  TPixelGraphic src;
  Fill24(src, 4, 1, [](int x, int) { return x < 3 ? RGBOf(0, 0, 0) : RGBOf(255, 255, 255); });
  TPixelGraphic target;
  target.SetSize(1, 1, cr8Bit);
  CreateOptimizedPalette(target, src, 1, false);
  // Three black pixels and one white one: red (3 x 4 + 252) / 4 = 66, green (3 x 2 + 254) / 4 =
  // 65, blue as red.
  ASSERT_EQ(target.PaletteCount(), 1);
  // Centres (4, 2, 4) x 3 and (252, 254, 252) x 1, rounded.
  EXPECT_EQ(target.PaletteEntries(0), RGBOf(66, 65, 66));
}

// An empty source gives the first min(count, 16) system colours, so 252 and 16 both yield 16 and 8
// yields 8.
TEST(OptimizedPalette, EmptySourceGivesTheSystemColours) {
  TPixelGraphic empty;
  const auto sys = NamedPalette(pSys16);
  for (int count : {252, 16, 8}) {
    TPixelGraphic target;
    target.SetSize(2, 2, cr8Bit);
    CreateOptimizedPalette(target, empty, count, true);
    ASSERT_EQ(target.PaletteCount(), std::min(count, 16));
    for (int i = 0; i < target.PaletteCount(); ++i) EXPECT_EQ(target.PaletteEntries(i), sys[i]);
  }
}

TEST(OptimizedPalette, WithSystemColoursOnANoisyImage) {
  std::mt19937 rng(1);
  TPixelGraphic src;
  Fill24(src, 200, 150, [&](int, int) { return TRGB(rng() & 0xFFFFFF); });
  TPixelGraphic target;
  target.SetSize(200, 150, cr8Bit);
  // With system colours requested, the 16 system colours take the last slots, 236 to 251, of the
  // 252.
  CreateOptimizedPalette(target, src, 252, true);
  ASSERT_EQ(target.PaletteCount(), 252);
  const auto sys = NamedPalette(pSys16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(target.PaletteEntries(236 + i), sys[i]);
  // A computed palette is not a named one, so the ident is pUnknown.
  EXPECT_EQ(target.PaletteIdent(), pUnknown);
}

TEST(OptimizedPalette, OctreeNeverGivesMoreThanAsked) {
  // Three colours in three different octants: none is ever entered through an
  // existing branch, yet the result must fit into two entries.
  TPixelGraphic src;
  src.SetSize(3, 1, cr8Bit);
  src.SetPaletteCount(3);
  src.SetPaletteEntry(0, RGBOf(10, 10, 10));
  src.SetPaletteEntry(1, RGBOf(250, 10, 10));
  src.SetPaletteEntry(2, RGBOf(10, 250, 250));
  for (int x = 0; x < 3; ++x) src.SetPixel(x, 0, static_cast<std::uint32_t>(x));
  for (int count : {2, 1}) {
    TPixelGraphic target;
    target.SetSize(3, 1, cr8Bit);
    CreateOptimizedPalette(target, src, count, false);
    // However the octree merges, the count stays between 1 and the limit.
    EXPECT_LE(target.PaletteCount(), count);
    EXPECT_GE(target.PaletteCount(), 1);
  }
  // Enough room: the used entries themselves.
  TPixelGraphic target;
  target.SetSize(3, 1, cr8Bit);
  CreateOptimizedPalette(target, src, 16, false);
  ASSERT_EQ(target.PaletteCount(), 3);
  EXPECT_EQ(target.PaletteEntries(0), RGBOf(10, 10, 10));
  EXPECT_EQ(target.PaletteEntries(1), RGBOf(10, 250, 250));  // depth-first: child 3 before child 4
  EXPECT_EQ(target.PaletteEntries(2), RGBOf(250, 10, 10));
}

TEST(OptimizedPalette, OctreeOnManyUsedEntriesAndUnusedOnesIgnored) {
  std::mt19937 rng(3);
  TPixelGraphic src;
  src.SetSize(64, 64, cr8Bit);
  src.SetPaletteCount(256);
  for (int i = 0; i < 256; ++i) src.SetPaletteEntry(i, rng() & 0xFFFFFF);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) src.SetPixel(x, y, (x * 64 + y) % 200);  // entries 200..255 unused
  TPixelGraphic target;
  target.SetSize(64, 64, cr4Bit);
  CreateOptimizedPalette(target, src, 16, false);
  EXPECT_GE(target.PaletteCount(), 2);
  EXPECT_LE(target.PaletteCount(), 16);
  // Same image as its own target: the palette is read before it is replaced.
  CreateOptimizedPalette(src, src, 40, true);
  EXPECT_LE(src.PaletteCount(), 40);
  // The lower bound of 17 expects image colours beside the 16 system colours.
  EXPECT_GE(src.PaletteCount(), 17);
}

// The histogram is filled row by row with progress max 9, one less than the height; aborting at
// step 0 leaves only the red top row counted.
TEST(OptimizedPalette, AbortKeepsThePartialHistogram) {
  TPixelGraphic src;
  Fill24(src, 10, 10, [](int, int y) { return y == 0 ? RGBOf(255, 0, 0) : RGBOf(0, 0, 255); });
  TPixelGraphic target;
  target.SetSize(10, 10, cr8Bit);
  int starts = 0, ends = 0, steps = 0;
  target.OnProgressStart = [&](TPixelGraphic*) { ++starts; };
  target.OnProgressEnd = [&](TPixelGraphic*) { ++ends; };
  target.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    EXPECT_EQ(max, 9);
    EXPECT_EQ(step, steps);
    ++steps;
    abort = true;
  };
  CreateOptimizedPalette(target, src, 16, false);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  ASSERT_EQ(target.PaletteCount(), 1);
  // The single entry is the centre of red's cell, (252, 2, 4), as the cell centres in the
  // weighted-mean test show.
  EXPECT_EQ(target.PaletteEntries(0), RGBOf(252, 2, 4));
}
