// Named palettes, their recognition and colour matching.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "PGraphic.h"
#include "engine/color_match.h"

namespace {

// All three channels equal v, which is how the gray entries below are written.
TRGB Gray(unsigned v) { return RGBOf(v, v, v); }

// An 8-bit image whose palette is `ident`.
void MakePaletted(TPixelGraphic& img, TPaletteIdent ident) {
  // The size is set first at 8 bits per pixel and the palette named after it. The assertion
  // confirms the image kept the ident, so callers test that kind's matching rather than a generic
  // palette.
  img.SetSize(4, 4, cr8Bit);
  img.SetPaletteIdent(ident);
  ASSERT_EQ(img.PaletteIdent(), ident);
}

// These are the ten kinds that have fixed tables from NamedPalette. The recognition test loops
// over them to check that each is found again from its entries alone.
const TPaletteIdent kNamedKinds[] = {pBlackWhite, pSysGray4,   pSys16,      pGray4,      pGray16,
                                     pGray236,    pGray256,    pSpecial125, pSpecial216, pSpecial252};

}  // namespace

// Each case pairs a kind with its table length and one entry, and the cube indices are red-major.
// For pSpecial125, 25*4 + 5*2 + 1 = 111 picks levels 4, 2 and 1, giving 255, 128 and 64. For
// pSpecial216, 36*5 + 6*3 + 2 = 200 picks steps of 51, giving 255, 153 and 102.
TEST(NamedPalettes, SizesAndSampleEntries) {
  struct Case {
    TPaletteIdent ident;
    std::size_t size;
    int index;
    TRGB entry;
  } cases[] = {
      {pBlackWhite, 2, 1, Gray(255)},           {pSysGray4, 4, 1, Gray(128)},
      {pSys16, 16, 6, RGBOf(0, 128, 128)},      {pSys16, 16, 7, Gray(192)},
      {pGray4, 4, 2, Gray(170)},                {pGray16, 16, 1, Gray(17)},
      {pGray236, 236, 6, Gray(7)},              {pGray236, 236, 235, Gray(255)},
      {pGray256, 256, 200, Gray(200)},          {pSpecial125, 125, 25 * 4 + 5 * 2 + 1, RGBOf(255, 128, 64)},
      {pSpecial216, 216, 36 * 5 + 6 * 3 + 2, RGBOf(255, 153, 102)},
      {pSpecial252, 252, 15, Gray(255)},        {pSpecial252, 252, 16, RGBOf(0, 0, 64)},
      {pSpecial252, 252, 125, Gray(32)},        {pSpecial252, 252, 251, RGBOf(224, 96, 192)},
  };
  // The size is asserted first, so a wrong table ends the test before p[index] can read past its
  // end.
  for (const Case& c : cases) {
    const auto p = NamedPalette(c.ident);
    ASSERT_EQ(p.size(), c.size) << int(c.ident);
    EXPECT_EQ(p[static_cast<std::size_t>(c.index)], c.entry) << int(c.ident) << " entry " << c.index;
  }
  // The remaining idents name no fixed table and yield an empty vector.
  for (TPaletteIdent none : {pNone, pTrueColor, pUnknown, pOptimized252Sys16, pSource})
    EXPECT_TRUE(NamedPalette(none).empty());
}

// The table is checked in three parts. The first 16 entries equal pSys16, entries 16..124 use only
// the five cube levels in rising order, and all 252 entries differ, so the tail from 125 repeats
// nothing earlier.
TEST(NamedPalettes, Special252IsSystemColoursCubeThenTail) {
  const auto p = NamedPalette(pSpecial252);
  const auto sys = NamedPalette(pSys16);
  ASSERT_EQ(p.size(), 252u);
  EXPECT_TRUE(std::equal(sys.begin(), sys.end(), p.begin()));
  // 16..124: the rest of the five-level cube, ascending with red most significant.
  const std::set<unsigned> levels = {0, 64, 128, 192, 255};
  for (int i = 16; i < 125; ++i) {
    EXPECT_TRUE(levels.count(RedOf(p[i])) && levels.count(GreenOf(p[i])) && levels.count(BlueOf(p[i]))) << i;
    if (i > 16) {
      // Red is packed above green above blue, so a strictly rising key means red-major order and
      // also rules out repeats within 16..124.
      auto key = [](TRGB c) { return (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c); };
      EXPECT_LT(key(p[i - 1]), key(p[i])) << i;
    }
  }
  EXPECT_EQ(std::set<TRGB>(p.begin(), p.end()).size(), 252u);
}

// Entries set one by one leave the ident at pUnknown. Only IdentifyPalette compares them with the
// named tables and restores the kind.
TEST(IdentifyPalette, RecognisesEveryNamedKindFromItsEntries) {
  for (TPaletteIdent ident : kNamedKinds) {
    TPixelGraphic img;
    img.SetSize(2, 2, cr8Bit);
    const auto entries = NamedPalette(ident);
    img.SetPaletteCount(static_cast<int>(entries.size()));
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) img.SetPaletteEntry(i, entries[i]);
    EXPECT_EQ(img.PaletteIdent(), pUnknown);
    img.IdentifyPalette();
    EXPECT_EQ(img.PaletteIdent(), ident) << int(ident);
    // This assumes the gray kinds are declared before pSpecial125 in the enum. pSys16 is excluded
    // by name because it holds colours such as (0, 128, 128).
    const bool gray = ident != pSys16 && ident < pSpecial125;
    EXPECT_EQ(img.IsGrayPalette(), gray) << int(ident);
  }
}

// Recognition needs the exact entry order, not just the same colours. An empty palette falls back
// to pNone and a true-colour image to pTrueColor, not pUnknown.
TEST(IdentifyPalette, OrderMattersAndFallbacks) {
  TPixelGraphic img;
  img.SetSize(2, 2, cr1Bit);
  img.SetPaletteCount(2);
  img.SetPaletteEntry(0, Gray(255));
  img.SetPaletteEntry(1, Gray(0));
  img.IdentifyPalette();
  EXPECT_EQ(img.PaletteIdent(), pUnknown);  // white then black is not black-and-white
  EXPECT_TRUE(img.IsGrayPalette());

  // Cutting the count to zero on the same image shows that identification is redone from the
  // current entries.
  img.SetPaletteCount(0);
  img.IdentifyPalette();
  EXPECT_EQ(img.PaletteIdent(), pNone);
  EXPECT_TRUE(img.IsGrayPalette());  // no entries: vacuously gray

  TPixelGraphic rgb;
  rgb.SetSize(2, 2, cr24Bit);
  rgb.IdentifyPalette();
  EXPECT_EQ(rgb.PaletteIdent(), pTrueColor);
  EXPECT_FALSE(rgb.IsGrayPalette());
}

// With g as the channel sum, the cases trace these rules. pBlackWhite uses (g + 1) div 384.
// pSysGray4 switches above g 192, 480 and 670, with ties on the lower index. pGray4 splits at
// 42/43 and pGray16 at 8/9. pSpecial216 maps each channel by (c + 24) div 51, so 26, 27 and 255
// give levels 0, 1 and 5.
TEST(ColorToIndex, FixedKindBoundaries) {
  struct Case {
    TPaletteIdent ident;
    bool weighted;
    TRGB colour;
    std::uint32_t index;
  } cases[] = {
      // g = 381 and 384: the threshold lies between 127 and 128 either way.
      {pBlackWhite, true, Gray(127), 0},
      {pBlackWhite, true, Gray(128), 1},
      {pBlackWhite, false, Gray(127), 0},
      {pBlackWhite, false, Gray(128), 1},
      {pBlackWhite, false, RGBOf(255, 128, 0), 1},  // 383: (383 + 1) div 384
      {pBlackWhite, false, RGBOf(255, 127, 0), 0},
      {pSysGray4, false, Gray(64), 0},  // g 192
      {pSysGray4, false, RGBOf(65, 64, 64), 1},
      {pSysGray4, false, Gray(160), 1},  // g 480
      {pSysGray4, false, RGBOf(161, 160, 160), 2},
      {pSysGray4, false, RGBOf(224, 223, 223), 2},  // g 670
      {pSysGray4, false, RGBOf(224, 224, 223), 3},
      {pGray4, false, Gray(42), 0},
      {pGray4, false, Gray(43), 1},
      {pGray16, false, Gray(8), 0},
      {pGray16, false, Gray(9), 1},
      {pGray256, true, Gray(77), 77},
      {pGray256, false, RGBOf(10, 10, 11), 10},  // (31 + 1) div 3
      {pGray236, false, Gray(6), 5},             // levels 5 and 7 equally near: the lower index
      {pGray236, false, RGBOf(6, 6, 7), 6},
      {pGray236, false, Gray(255), 235},
      {pSpecial125, false, RGBOf(223, 0, 0), 75},   // 223 -> level 3 (192)
      {pSpecial125, false, RGBOf(224, 0, 0), 100},  // 224 -> level 4 (255)
      {pSpecial125, false, RGBOf(0, 32, 33), 5 * 0 + 1},
      {pSpecial216, false, RGBOf(26, 27, 255), 0 + 6 * 1 + 5},  // (c + 24) div 51
      {pSys16, false, Gray(255), 15},
      {pSys16, false, Gray(250), 15},
      {pSys16, false, Gray(200), 7},
      {pSys16, false, RGBOf(64, 0, 0), 1},  // the cell's only candidate, though black is as near
      {pSys16, false, RGBOf(0, 0, 191), 4},
      {pSys16, false, RGBOf(0, 0, 192), 12},
      {pSys16, false, RGBOf(128, 128, 255), 7},
      {pSys16, false, RGBOf(200, 100, 250), 7},   // cell 3,1,3: 7 beats 13 (255,0,255)
      {pSys16, false, RGBOf(250, 60, 250), 13},   // cell 3,0,3
      {pSys16, false, RGBOf(100, 200, 255), 7},   // cell 1,3,3: 7, 14, 14
      {pSys16, false, RGBOf(100, 240, 255), 14},
  };
  // A fresh image per case means no earlier lookup's cached answer can be returned.
  for (const Case& c : cases) {
    TPixelGraphic img;
    MakePaletted(img, c.ident);
    img.SetRGBWeighting(c.weighted);
    EXPECT_EQ(img.ColorToIndex(c.colour), c.index)
        << "kind " << int(c.ident) << " colour " << std::hex << c.colour << " weighted " << c.weighted;
  }
}

// With 24-bit pixels the index is the colour value itself. An 8-bit image whose ident is pNone has
// nothing to match against and throws EPGNoPalette.
TEST(ColorToIndex, TrueColourIdentityAndNoPalette) {
  TPixelGraphic rgb;
  rgb.SetSize(1, 1, cr24Bit);
  EXPECT_EQ(rgb.ColorToIndex(0x123456), 0x123456u);
  TPixelGraphic none;
  none.SetSize(1, 1, cr8Bit);
  none.SetPaletteIdent(pNone);
  EXPECT_THROW(none.ColorToIndex(0), EPGNoPalette);
}

// ColorToIndex on pSpecial252 must agree with the exhaustive NearestPaletteIndex on every colour,
// ties included. The fixed seed makes the 200000 random colours repeatable.
TEST(ColorToIndex, Special252AgreesWithExhaustiveSearch) {
  const auto pal = NamedPalette(pSpecial252);
  TPixelGraphic img;
  MakePaletted(img, pSpecial252);
  std::mt19937 rng(252);
  std::vector<TRGB> colours;
  for (int i = 0; i < 200000; ++i) colours.push_back(rng() & 0xFFFFFF);
  // Cell edges and palette colours themselves.
  for (int a : {0, 15, 16, 17, 47, 48, 111, 112, 239, 240, 255})
    for (int b : {0, 16, 95, 96, 160, 224, 255})
      for (int c : {0, 15, 16, 128, 208, 255}) colours.push_back(RGBOf(a, b, c));
  // All entries differ, so each palette colour must come back as its own index.
  colours.insert(colours.end(), pal.begin(), pal.end());
  for (TRGB c : colours)
    ASSERT_EQ(img.ColorToIndex(c), NearestPaletteIndex(pal.data(), 252, c)) << std::hex << c;
}

// Over a 9 x 9 x 9 grid of cells, each list holds at least one index. The indices are strictly
// rising, so none repeats, and no list holds more than 12.
TEST(ColorToIndex, Special252CandidateListsAreShortAndOrdered) {
  std::size_t longest = 0;
  for (int r = 0; r < 9; ++r)
    for (int g = 0; g < 9; ++g)
      for (int b = 0; b < 9; ++b) {
        const TCandidateList l = Special252Candidates(r, g, b);
        ASSERT_GE(l.count, 1);
        for (int i = 1; i < l.count; ++i) ASSERT_LT(l.entries[i - 1], l.entries[i]);
        longest = std::max<std::size_t>(longest, static_cast<std::size_t>(l.count));
      }
  EXPECT_LE(longest, 12u);
}

// Model of the inverse colour map: a cell takes the lowest-index entry at the
// smallest per-axis cell distance up to 4; farther cells are filled by the
// exact search for the first colour looked up there.
TEST(ColorToIndex, InverseMapMatchesItsModelAndExactSearchWhereItFills) {
  std::mt19937 rng(7);
  // The two sizes exercise both branches. With only 9 entries, far cells must occur more than 1000
  // times.
  for (int paletteSize : {200, 9}) {
    TPixelGraphic img;
    img.SetSize(4, 4, cr8Bit);
    img.SetPaletteCount(paletteSize);
    std::vector<TRGB> pal;
    for (int i = 0; i < paletteSize; ++i) {
      pal.push_back(rng() & 0xFFFFFF);
      img.SetPaletteEntry(i, pal.back());
    }
    // Entries written one by one leave the ident at pUnknown, so no named-kind rule applies.
    ASSERT_EQ(img.PaletteIdent(), pUnknown);
    std::map<std::uint32_t, std::uint32_t> lazilyFilled;
    int nearCells = 0, farCells = 0;
    for (int n = 0; n < 30000; ++n) {
      const TRGB c = rng() & 0xFFFFFF;
      // The cells are 32 x 64 x 32: red and blue drop 3 bits and green drops 2. The distance is
      // the largest per-axis cell difference.
      const int cr = RedOf(c) >> 3, cg = GreenOf(c) >> 2, cb = BlueOf(c) >> 3;
      // 99 exceeds the largest possible distance of 63, so the first entry is always taken. The
      // strict < keeps the lowest index on ties.
      int bestDist = 99, bestIndex = -1;
      for (int k = 0; k < paletteSize; ++k) {
        const int d = std::max({std::abs(cr - int(RedOf(pal[k]) >> 3)), std::abs(cg - int(GreenOf(pal[k]) >> 2)),
                                std::abs(cb - int(BlueOf(pal[k]) >> 3))});
        if (d < bestDist) {
          bestDist = d;
          bestIndex = k;
        }
      }
      const std::uint32_t got = img.ColorToIndex(c);
      if (bestDist <= 4) {
        ++nearCells;
        ASSERT_EQ(got, static_cast<std::uint32_t>(bestIndex)) << std::hex << c;
      } else {
        ++farCells;
        // emplace inserts only on the first far lookup in a cell, and that answer must be the
        // exact nearest entry. Every later colour in the same cell must get the stored index, even
        // where exact search would differ.
        const auto [it, first] = lazilyFilled.emplace(InverseMapCell(c), got);
        if (first) {
          ASSERT_EQ(got, NearestPaletteIndex(pal.data(), paletteSize, c)) << std::hex << c;
        } else {
          ASSERT_EQ(got, it->second);
        }
      }
    }
    EXPECT_GT(nearCells, 0);
    if (paletteSize == 9) {
      EXPECT_GT(farCells, 1000);
    }
    // Without the fast match every lookup is the exact search.
    img.SetFastColorMatch(false);
    for (int n = 0; n < 2000; ++n) {
      const TRGB c = rng() & 0xFFFFFF;
      ASSERT_EQ(img.ColorToIndex(c), NearestPaletteIndex(pal.data(), paletteSize, c));
    }
  }
}

// The image starts with weighting on, which the 387 below depends on. After entry 0 becomes
// Gray(240), Gray(250) must switch from 1 to 0, so edits must discard cached answers.
TEST(ColorToIndex, PaletteChangeInvalidatesTheCaches) {
  TPixelGraphic img;
  img.SetSize(2, 2, cr8Bit);
  img.SetPaletteCount(2);
  img.SetPaletteEntry(0, Gray(0));
  img.SetPaletteEntry(1, Gray(255));
  EXPECT_EQ(img.ColorToIndex(Gray(250)), 1u);
  img.SetPaletteEntry(1, RGBOf(255, 0, 0));
  EXPECT_EQ(img.ColorToIndex(Gray(250)), 1u);  // (255,0,0) is still nearer than black
  img.SetPaletteEntry(0, Gray(240));
  EXPECT_EQ(img.ColorToIndex(Gray(250)), 0u);
  img.SetPaletteIdent(pBlackWhite);
  // Under pBlackWhite, Gray(100) falls below the (g + 1) div 384 threshold, giving 0.
  EXPECT_EQ(img.ColorToIndex(Gray(100)), 0u);
  // The one-entry cache must not answer across a change of weighting.
  EXPECT_EQ(img.ColorToIndex(RGBOf(0, 220, 0)), 1u);  // weighted 387
  // (0, 220, 0) gives (387 + 1) div 384 = 1 when weighted but (220 + 1) div 384 = 0 when plain.
  img.SetRGBWeighting(false);
  EXPECT_EQ(img.ColorToIndex(RGBOf(0, 220, 0)), 0u);  // plain 220
}

TEST(GrayValue, WeightedAndPlain) {
  EXPECT_EQ(GrayValue(RGBOf(255, 255, 255), true), 765);
  EXPECT_EQ(GrayValue(RGBOf(255, 255, 255), false), 765);
  EXPECT_EQ(GrayValue(RGBOf(100, 0, 0), true), 89);
  EXPECT_EQ(GrayValue(RGBOf(0, 100, 0), true), 176);
  EXPECT_EQ(GrayValue(RGBOf(0, 0, 100), true), 34);
  EXPECT_EQ(GrayValue(RGBOf(1, 2, 3), false), 6);
}
