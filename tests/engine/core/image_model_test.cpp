// The image object: layout, sizing, pixel and palette access, notifications, gamma.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "PGraphic.h"

namespace {

// Restores an engine-wide variable when the test ends.
template <typename T>
class Restore {
 public:
  // Keeps a reference to the variable and a copy of its value at construction, so the destructor
  // can write the value back even after the test has changed it.
  explicit Restore(T& v) : fRef(v), fSaved(v) {}
  ~Restore() { fRef = fSaved; }

 private:
  // fRef aliases the guarded variable and fSaved holds its value from construction; the reference
  // must outlive this object, which holds because each Restore is a local declared after the
  // variable exists.
  T& fRef;
  T fSaved;
};

}  // namespace

// Rows are padded to a multiple of four bytes: 33 one-bit pixels need 5 bytes, rounded to 8; 9
// four-bit pixels need 4.5, rounded up to 5 and then to 8; 5 true-colour pixels need 15 bytes,
// rounded to 16. The image size and biSizeImage are that stride times the height.
TEST(ImageModel, RowLayout) {
  struct Case {
    int width, height;
    TColorResolution res;
    std::int64_t bytesPerLine;
  } cases[] = {
      {1, 3, cr1Bit, 4}, {32, 3, cr1Bit, 4}, {33, 3, cr1Bit, 8}, {9, 2, cr4Bit, 8},
      {5, 2, cr8Bit, 8}, {1, 2, cr24Bit, 4}, {4, 2, cr24Bit, 12}, {5, 7, cr24Bit, 16},
  };
  for (const Case& c : cases) {
    TPixelGraphic img;
    img.SetSize(c.width, c.height, c.res);
    EXPECT_EQ(img.BytesPerLine(), c.bytesPerLine) << c.width << " x " << BitCount(c.res);
    EXPECT_EQ(img.ImageSize(), c.bytesPerLine * c.height);
    EXPECT_EQ(img.BitmapInfoHeader().biSizeImage, c.bytesPerLine * c.height);
    EXPECT_EQ(img.BitmapInfoHeader().biHeight, c.height);  // positive: bottom-up
    EXPECT_EQ(img.ColorTable().size(), static_cast<std::size_t>(ColorTableSize(c.res)));
  }
}

// One-bit pixels fill each byte from its top bit down, so x = 0 is 0x80 and x = 9 is bit 6 of the
// second byte, 0x40.
TEST(ImageModel, PixelPackingAndBottomUpRows) {
  TPixelGraphic one;
  one.SetSize(10, 2, cr1Bit);
  one.SetPixel(0, 0, 1);
  one.SetPixel(9, 0, 1);
  // Ten one-bit pixels take 2 bytes, padded to a stride of 4, so in this two-row image the top row
  // starts 4 bytes past Bits() and the bottom row at Bits() itself.
  EXPECT_EQ(one.ScanLine(0), one.Bits() + 4);  // row 0 is the last row in memory
  EXPECT_EQ(one.ScanLine(0)[0], 0x80);
  EXPECT_EQ(one.ScanLine(0)[1], 0x40);
  one.SetPixel(0, 0, 2);  // only the value 1 sets the bit
  EXPECT_EQ(one.Pixels(0, 0), 0u);

  TPixelGraphic four;
  four.SetSize(3, 1, cr4Bit);
  four.SetPixel(0, 0, 0xA);
  // A four-bit row puts the first pixel in the high nibble, so 0xA then 0x15 masked to 5 gives the
  // byte 0xA5.
  four.SetPixel(1, 0, 0x15);  // low nibble only
  EXPECT_EQ(four.ScanLine(0)[0], 0xA5);
  EXPECT_EQ(four.Pixels(1, 0), 5u);

  TPixelGraphic rgb;
  rgb.SetSize(2, 1, cr24Bit);
  rgb.SetPixel(1, 0, RGBOf(1, 2, 3));
  // True-colour pixels are 3 bytes each, so x = 1 starts at byte 3 of the row.
  const std::uint8_t* p = rgb.ScanLine(0) + 3;
  EXPECT_EQ(p[0], 3);  // blue, green, red
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(rgb.Colors(1, 0), RGBOf(1, 2, 3));
}

// A zero width gives no pixel memory but keeps the height, the depth and the background value.
TEST(ImageModel, ZeroWidthKeepsTheOtherValues) {
  TPixelGraphic img;
  img.SetBackGroundColorValue(9);
  img.SetSize(0, 5, cr8Bit);
  EXPECT_TRUE(img.Empty());
  EXPECT_EQ(img.ImageSize(), 0);
  EXPECT_EQ(img.Width(), 0);
  EXPECT_EQ(img.Height(), 5);
  EXPECT_EQ(img.ColorResolution(), cr8Bit);
  // With no pixels every read falls outside the image and returns the background value set before
  // SetSize.
  EXPECT_EQ(img.Pixels(0, 0), 9u);
  img.SetPixel(0, 0, 1);  // ignored
}

TEST(ImageModel, SizeErrors) {
  TPixelGraphic img;
  img.SetSize(3, 3, cr24Bit);
  try {
    img.SetSize(-1, 3, cr24Bit);
    FAIL();
  } catch (const EPGInvalidSize& e) {
    EXPECT_STREQ(e.what(), "Negative width");
  }
  try {
    img.SetSize(3, -1, cr24Bit);
    FAIL();
  } catch (const EPGInvalidSize& e) {
    EXPECT_STREQ(e.what(), "Negative height");
  }
  // A bit count of 2 is refused, while 4 maps to the four-bit depth.
  EXPECT_THROW(ColorResolutionFromBitCount(2), EPGInvalidBitCountNum);
  EXPECT_EQ(ColorResolutionFromBitCount(4), cr4Bit);
}

// Restore puts MaxImageBytes back because the test lowers it to 1000 below.
TEST(ImageModel, PixelMemoryIsCapped) {
  Restore<std::int64_t> keep(MaxImageBytes);
  TPixelGraphic img;
  img.SetSize(4, 4, cr24Bit);
  img.SetPixel(1, 1, 0xABCDEF);
  struct Case {
    int w, h;
    TColorResolution res;
  } tooBig[] = {{INT_MAX, INT_MAX, cr24Bit}, {INT_MAX, 2, cr24Bit}, {70000, 70000, cr8Bit}, {1, INT_MAX, cr1Bit}};
  for (const Case& c : tooBig) {
    try {
      img.SetSize(c.w, c.h, c.res);
      FAIL() << c.w << " x " << c.h;
    } catch (const EPixelGraphic& e) {
      // The overflowing sizes and the cap report the same message.
      EXPECT_STREQ(e.what(), "CreateDIBSection failed");
    }
    // A refused size leaves the image as it was.
    EXPECT_EQ(img.Width(), 4);
    EXPECT_EQ(img.Pixels(1, 1), 0xABCDEFu);
  }
  MaxImageBytes = 1000;
  EXPECT_NO_THROW(img.SetSize(10, 31, cr24Bit));  // 32 x 31 = 992 bytes
  // 32 rows need 32 x 32 = 1024 bytes, over the cap of 1000.
  EXPECT_THROW(img.SetSize(10, 32, cr24Bit), EPixelGraphic);
}

// Calling SetSize with the current size keeps the buffer and refills every pixel with the
// background value, here 4.
TEST(ImageModel, SameSizeClearsWithoutReallocating) {
  TPixelGraphic img;
  img.SetSize(5, 3, cr8Bit);
  const std::uint8_t* bits = img.Bits();
  img.SetPixel(2, 2, 77);
  img.SetBackGroundColorValue(4);
  img.SetSize(5, 3, cr8Bit);
  EXPECT_EQ(img.Bits(), bits);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(img.Pixels(x, y), 4u);
  // Five one-byte pixels in a stride of 8 leave bytes 5 to 7 as padding; the fill writes pixels
  // only.
  EXPECT_EQ(img.ScanLine(0)[5], 0);  // padding untouched

  // Clear at the other depths.
  TPixelGraphic four;
  four.SetSize(5, 2, cr4Bit);
  four.SetBackGroundColorValue(0xB);
  // Clear writes the background nibble 0xB into each of the 5 pixels, including the half-used last
  // byte.
  four.Clear();
  for (int x = 0; x < 5; ++x) EXPECT_EQ(four.Pixels(x, 1), 0xBu);
  TPixelGraphic rgb;
  rgb.SetSize(3, 2, cr24Bit);
  // On a true-colour image the background is a colour, and Clear writes that colour.
  rgb.SetBackGroundColor(RGBOf(9, 8, 7));
  rgb.Clear();
  EXPECT_EQ(rgb.Colors(2, 1), RGBOf(9, 8, 7));
}

TEST(ImageModel, ChangingResolutionKeepsSizeAndZeroesPixels) {
  TPixelGraphic img;
  img.SetSize(100, 100, cr24Bit);
  img.SetPixel(50, 50, 0xFFFFFF);
  img.SetColorResolution(cr8Bit);
  EXPECT_EQ(img.Width(), 100);
  EXPECT_EQ(img.Height(), 100);
  // The white pixel reads 0 after the depth change, not a converted index.
  EXPECT_EQ(img.Pixels(50, 50), 0u);
}

TEST(ImageModel, RangeCheck) {
  TPixelGraphic img;
  img.SetSize(2, 2, cr24Bit);
  img.SetBackGroundColor(0x010203);
  // Without RangeCheck a read outside the image returns the background colour.
  EXPECT_EQ(img.Pixels(5, 0), 0x010203u);
  img.RangeCheck = true;
  // With RangeCheck set, x = 2 is one past the last column of a two-pixel row, so reads and writes
  // outside both throw.
  EXPECT_THROW(img.Pixels(2, 0), EPGXYIndexOutOfRange);
  EXPECT_THROW(img.SetPixel(0, -1, 0), EPGXYIndexOutOfRange);
}

TEST(ImageModel, PaletteAccess) {
  TPixelGraphic rgb;
  rgb.SetSize(2, 2, cr24Bit);
  EXPECT_EQ(rgb.PaletteEntries(300), 300u);  // identity for true colour
  try {
    rgb.SetPaletteEntry(0, 0);
    FAIL();
  } catch (const EPGNoPalette& e) {
    EXPECT_STREQ(e.what(), "No palette");
  }

  TPixelGraphic img;
  img.SetSize(2, 2, cr8Bit);
  img.SetPaletteIdent(pGray16);
  EXPECT_EQ(img.PaletteCount(), 16);
  img.SetPaletteEntry(3, RGBOf(1, 2, 3));
  // Editing one entry of a named palette turns its ident into pUnknown.
  EXPECT_EQ(img.PaletteIdent(), pUnknown);
  // Index 16 is one past the last of the 16 entries; negative indices throw as well.
  EXPECT_THROW(img.PaletteEntries(16), EPGInvalidPaletteIndex);
  EXPECT_THROW(img.SetPaletteEntry(-1, 0), EPGInvalidPaletteIndex);
  // The colour table always has 256 entries; those beyond the palette repeat entry 0.
  img.SetPaletteEntry(0, RGBOf(0x10, 0x20, 0x30));
  EXPECT_EQ(img.ColorTable()[3], 0x010203u);  // 0x00RRGGBB: bytes blue, green, red, 0
  // Entry 200 lies beyond the 16 palette entries, so it repeats entry 0, 0x102030.
  EXPECT_EQ(img.ColorTable()[200], 0x102030u);

  // A paletted image cannot hold more entries than its colour table.
  TPixelGraphic four;
  four.SetSize(2, 2, cr4Bit);
  // A four-bit table holds 16 entries, so 17 entries throw, and so does pGray256.
  EXPECT_THROW(four.SetPaletteCount(17), EPixelGraphic);
  EXPECT_THROW(four.SetPaletteIdent(pGray256), EPixelGraphic);
  four.SetPaletteCount(16);
  EXPECT_EQ(four.PaletteIdent(), pUnknown);
  four.SetColorResolution(cr1Bit);  // the palette is cut to the table
  EXPECT_EQ(four.PaletteCount(), 2);
  // Switching to true colour drops the palette and sets the ident to pTrueColor.
  four.SetColorResolution(cr24Bit);
  EXPECT_EQ(four.PaletteCount(), 0);
  EXPECT_EQ(four.PaletteIdent(), pTrueColor);
}

// One rule everywhere: an index beyond the palette shows palette entry 0, as
// the colour table that drawing uses does, and black without a palette.
TEST(ImageModel, IndicesBeyondThePaletteShowEntryZero) {
  TPixelGraphic img;
  img.SetSize(3, 1, cr8Bit);
  img.SetPaletteCount(2);
  img.SetPaletteEntry(0, RGBOf(10, 20, 30));
  img.SetPaletteEntry(1, RGBOf(40, 50, 60));
  img.SetPixel(0, 0, 1);
  img.SetPixel(1, 0, 2);
  img.SetPixel(2, 0, 255);
  // With 2 entries, pixel value 1 shows entry 1 while 2 and 255 fall back to entry 0.
  EXPECT_EQ(img.Colors(0, 0), RGBOf(40, 50, 60));
  EXPECT_EQ(img.Colors(1, 0), RGBOf(10, 20, 30));
  EXPECT_EQ(img.Colors(2, 0), RGBOf(10, 20, 30));
  EXPECT_EQ(img.IndexColor(1000), RGBOf(10, 20, 30));
  EXPECT_EQ(img.ColorTable()[255], 0x0A141Eu) << "drawing shows the same";
  // HighestIndexUsed reads raw pixel values, so it gives 255 whatever the palette size.
  EXPECT_EQ(HighestIndexUsed(img), 255);

  // The copies, conversions and palette optimisation read them alike.
  TPixelGraphic rgb;
  rgb.SetSize(3, 1, cr24Bit);
  rgb.CopyFrom(img);
  EXPECT_EQ(rgb.Colors(2, 0), RGBOf(10, 20, 30));

  TPixelGraphic bare;
  bare.SetSize(2, 1, cr4Bit);
  bare.SetPaletteIdent(pNone);
  bare.SetPixel(1, 0, 7);
  // With pNone every index reads black; a true-colour image has no indices, hence -1.
  EXPECT_EQ(bare.Colors(1, 0), RGBOf(0, 0, 0));
  EXPECT_EQ(HighestIndexUsed(bare), 7);
  EXPECT_EQ(HighestIndexUsed(rgb), -1);
}

// The background is a colour while the image is true colour and an index
// once it is paletted. A colour given before the image became paletted (the
// view sets it on the empty image before each load) is read back as that
// colour, and the raw reads and fills use its nearest palette entry.
TEST(ImageModel, BackgroundKeepsTheKindItWasGivenIn) {
  auto paletted = [](TPixelGraphic& g) {
    g.SetSize(3, 2, cr8Bit);
    g.SetPaletteCount(3);
    g.SetPaletteEntry(0, RGBOf(255, 255, 255));
    g.SetPaletteEntry(1, RGBOf(0, 0, 0));
    g.SetPaletteEntry(2, RGBOf(250, 0, 0));
  };
  TPixelGraphic early;
  early.SetBackGroundColor(RGBOf(240, 10, 5));
  paletted(early);
  EXPECT_EQ(early.BackGroundColor(), RGBOf(240, 10, 5));
  // (240, 10, 5) lies nearest entry 2, (250, 0, 0), so a read outside the image and Clear both
  // give index 2.
  EXPECT_EQ(early.Pixels(-1, 0), 2u) << "outside: the nearest entry";
  early.Clear();
  EXPECT_EQ(early.Pixels(1, 1), 2u);
  TPixelGraphic copy;
  copy.Assign(&early);
  // Assign carries the background over in the colour form it was given in.
  EXPECT_EQ(copy.BackGroundColor(), RGBOf(240, 10, 5));

  TPixelGraphic late;
  paletted(late);
  late.SetBackGroundColor(RGBOf(10, 10, 10));  // paletted now: stored as an index
  // Black, entry 1, is the nearest of the three entries to (10, 10, 10).
  EXPECT_EQ(late.BackGroundColorValue(), 1u);
  EXPECT_EQ(late.BackGroundColor(), RGBOf(0, 0, 0));
  late.SetBackGroundColorValue(77);  // beyond the palette: entry 0
  EXPECT_EQ(late.BackGroundColor(), RGBOf(255, 255, 255));
  // The raw read returns 77 even though the colour read shows entry 0.
  EXPECT_EQ(late.Pixels(5, 5), 77u);
}

// Assign copies pixels, palette and the settings Dither, StretchMode and Gamma into dst and fires
// one change notification on dst only; src's handler stays at 0.
TEST(ImageModel, AssignCopiesPixelsPaletteAndSettingsButNotEvents) {
  TPixelGraphic src;
  src.SetSize(3, 2, cr4Bit);
  src.SetPaletteIdent(pSys16);
  src.SetPixel(2, 1, 9);
  src.Dither = false;
  src.StretchMode = smFast;
  src.Gamma = 2.2L;
  src.FastLoad = true;
  int srcChanges = 0;
  src.OnChange = [&](TPixelGraphic*) { ++srcChanges; };

  TPixelGraphic dst;
  int changes = 0;
  dst.OnChange = [&](TPixelGraphic*) { ++changes; };
  dst.Assign(&src);
  EXPECT_EQ(changes, 1);  // one notification for the whole copy
  EXPECT_EQ(dst.Width(), 3);
  EXPECT_EQ(dst.ColorResolution(), cr4Bit);
  EXPECT_EQ(dst.Pixels(2, 1), 9u);
  EXPECT_EQ(dst.PaletteIdent(), pSys16);
  EXPECT_FALSE(dst.Dither);
  EXPECT_EQ(dst.StretchMode, smFast);
  EXPECT_EQ(dst.Gamma, 2.2L);
  // FastLoad is not carried over: src set it true and dst reads false.
  EXPECT_FALSE(dst.FastLoad);
  dst.Assign(nullptr);
  // Assigning nullptr empties the target.
  EXPECT_TRUE(dst.Empty());
  EXPECT_EQ(dst.Width(), 0);
  EXPECT_EQ(srcChanges, 0);
}

// Changed and SetSize inside nested BeginUpdate pairs are held back until the outer EndUpdate
// sends a single notification.
TEST(ImageModel, UpdateBracketsNotifyOnce) {
  TPixelGraphic img;
  int changes = 0;
  img.OnChange = [&](TPixelGraphic*) { ++changes; };
  img.BeginUpdate();
  img.BeginUpdate();
  img.SetSize(2, 2, cr24Bit);
  img.Changed();
  img.EndUpdate();
  EXPECT_EQ(changes, 0);
  img.EndUpdate();
  EXPECT_EQ(changes, 1);
  img.EndUpdate();  // always notifies
  EXPECT_EQ(changes, 2);
}

// 1005 div 10 gives pieces of 100 with progress max 10 and steps from 1; the abort after step 3
// returns the 300 bytes read so far, and the read without a handler returns all 1005, the 5 left
// over included.
TEST(ImageModel, ChunkedRawReadReportsTenStepsAndStopsOnAbort) {
  std::vector<std::uint8_t> data(1005, 7);
  std::vector<std::uint8_t> buffer(1005, 0);
  TPixelGraphic img;
  std::vector<int> steps;
  img.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    EXPECT_EQ(max, 10);
    steps.push_back(step);
    abort = step == 3;
  };
  TMemoryStream stream(data);
  EXPECT_EQ(img.ReadRawChunked(stream, buffer.data(), 1005), 300);  // three pieces of 100
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));

  img.OnProgress = nullptr;
  TMemoryStream whole(data);
  EXPECT_EQ(img.ReadRawChunked(whole, buffer.data(), 1005), 1005);
}

// Restore puts GammaCorrection back because the test switches it off at the end.
TEST(GammaCorrection, AppliedOnlyOutsideTheFivePercentWindow) {
  Restore<bool> keepOn(GammaCorrection);
  struct Case {
    long double gamma;
    bool corrected;
  } cases[] = {{1.0L / 0.5556L, false}, {1.0L / 0.45455L, true}, {1.8L * 1.049L, false},
               {1.8L * 1.051L, true},             {1.8L * 0.949L, true},   {2.2L, true}};
  for (const Case& c : cases) {
    TPixelGraphic img;
    img.SetSize(2, 1, cr24Bit);
    img.SetPixel(0, 0, RGBOf(128, 0, 255));
    img.Gamma = c.gamma;
    img.ApplyGammaCorrection();
    const unsigned expected =
        c.corrected ? static_cast<unsigned>(std::nearbyint(255 * std::pow(128.0L / 255, c.gamma / DisplayGamma))) : 128;
    EXPECT_EQ(RedOf(img.Colors(0, 0)), expected) << static_cast<double>(c.gamma);
    EXPECT_EQ(BlueOf(img.Colors(0, 0)), 255u);
    EXPECT_EQ(GreenOf(img.Colors(0, 0)), 0u);
    // Correction sets Gamma to DisplayGamma, which is why calling it again changes nothing; ratios
    // within 4.9 percent keep the old Gamma and the pixels.
    EXPECT_EQ(img.Gamma, c.corrected ? DisplayGamma : c.gamma);
  }
  // 2.2 maps 128 to 255 x (128/255)^(2.2/1.8) = 110.4.
  TPixelGraphic pal;
  pal.SetSize(1, 1, cr8Bit);
  pal.SetPaletteIdent(pGray256);
  pal.Gamma = 2.2L;
  // A paletted image gets its palette entries corrected rather than its pixel values.
  pal.ApplyGammaCorrection();
  EXPECT_EQ(pal.PaletteEntries(128), RGBOf(110, 110, 110));
  EXPECT_EQ(pal.PaletteEntries(255), RGBOf(255, 255, 255));
  EXPECT_EQ(pal.Gamma, DisplayGamma);

  GammaCorrection = false;
  TPixelGraphic off;
  off.SetSize(1, 1, cr24Bit);
  off.SetPixel(0, 0, RGBOf(128, 128, 128));
  off.Gamma = 2.2L;
  // With GammaCorrection off, neither the pixels nor Gamma change.
  off.ApplyGammaCorrection();
  EXPECT_EQ(off.Colors(0, 0), RGBOf(128, 128, 128));
  EXPECT_EQ(off.Gamma, 2.2L);
}
