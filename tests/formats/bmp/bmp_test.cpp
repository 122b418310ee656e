// The bitmap reader and writer.
#include <gtest/gtest.h>

#include "PGraphic.h"
#include "bmp_builder.h"
#include "formats/bmp/bmp.h"

namespace {

// Exceptions from the load reach the test unchanged; use LoadError where a failure is expected.
void Load(const std::vector<std::uint8_t>& bytes, TPixelGraphic& g) {
  TMemoryStream s(bytes);
  g.LoadFromStream(s);
}

// Text of the exception the load ends in ("" when it succeeds).
std::string LoadError(const std::vector<std::uint8_t>& bytes, TPixelGraphic* into = nullptr) {
  // With `into` given, the caller's graphic is loaded so the test can inspect what a failed or
  // successful load left in it; otherwise a local one takes the data.
  TPixelGraphic local;
  TPixelGraphic& g = into ? *into : local;
  TMemoryStream s(bytes);
  try {
    g.LoadFromStream(s);
  } catch (const EPGBMPFileFormatReader& e) {
    // The reader's own exception class yields its message as is, and the tests compare it against
    // exact texts.
    return e.what();
  } catch (const std::exception& e) {
    // Any other std::exception gets the prefix "wrong class: ", so an expected message never
    // matches when the right text arrives in the wrong type.
    return std::string("wrong class: ") + e.what();
  }
  return "";
}

std::vector<std::uint8_t> Saved(TPixelGraphic& g) {
  TMemoryStream s;
  // The writer is picked by the "bmp" extension; the returned bytes are the whole file.
  g.SaveToStreamByExtension(s, "bmp");
  return s.Data();
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Little-endian read of four bytes; the top byte is widened to uint32 before its 24-bit shift so
  // values of 0x80 and above do not land in an int's sign bit. The offsets used below are 2 for
  // the file size, 10 for the data offset and 46 for colours used.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

std::vector<std::uint8_t> Words16(std::initializer_list<unsigned> words) {
  // Each value becomes two bytes, low byte first: 0x7C00 is written as 00 7C.
  std::vector<std::uint8_t> b;
  for (unsigned w : words) {
    b.push_back(static_cast<std::uint8_t>(w));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  return b;
}

// Restores the global BMP16BitExpand on scope exit, so a test that changes it, even one that stops
// early on a failed ASSERT, leaves later tests with the setting they started with.
struct TExpand {
  bool saved = BMP16BitExpand;
  ~TExpand() { BMP16BitExpand = saved; }
};

}  // namespace

// ------------------------------------------------------------------ writer

TEST(BmpWriter, RoundTripsAllEightResolutionsNatively) {
  // Each case pairs the write resolution the image should select with the colour resolution and
  // palette that lead to it.
  struct TCase {
    TWriteResolution wr;
    TColorResolution res;
    TPaletteIdent ident;  // pUnknown: a custom palette
  };
  const TCase cases[] = {
      {wrBlackWhite, cr1Bit, pBlackWhite}, {wr2Colors, cr1Bit, pUnknown},  {wr16Grays, cr4Bit, pGray16},
      {wr16SysColors, cr4Bit, pSys16},     {wr16Colors, cr4Bit, pUnknown}, {wr256Grays, cr8Bit, pGray256},
      {wr256Colors, cr8Bit, pUnknown},     {wrTrueColor, cr24Bit, pTrueColor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WriteResolutionText(c.wr));
    TPixelGraphic g;
    g.SetSize(13, 5, c.res);  // odd width: padded rows
    const int colours = ColorTableSize(c.res);
    // A custom palette gets entries that differ per index, so the round trip checks every entry's
    // value and not only the count.
    if (c.ident == pUnknown) {
      g.SetPaletteCount(colours);
      for (int i = 0; i < colours; ++i) g.SetPaletteEntry(i, RGBOf(i * 7 + 3, 255 - i, i * 13));
    } else if (c.res != cr24Bit) {
      g.SetPaletteIdent(c.ident);
    }
    // Indices cycle through the palette as (x*5+y) % colours; true colour derives each channel
    // from the position.
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x)
        g.SetPixel(x, y, c.res == cr24Bit ? RGBOf(x * 19, y * 50, x * y) : static_cast<std::uint32_t>((x * 5 + y) % colours));
    // The palette is identified before the write resolution is asserted, and the ASSERT stops a
    // case whose setup lands on another resolution before the file checks run.
    g.IdentifyPalette();
    ASSERT_EQ(CurrentWriteResolution(g), c.wr);

    const auto bytes = Saved(g);
    // Four bytes per palette entry: 16 entries give a 64-byte table and a data offset of 54 + 64 =
    // 118, where 54 is the 14-byte file header plus the 40-byte info header.
    const std::uint32_t table = 4 * static_cast<std::uint32_t>(g.PaletteCount());
    EXPECT_EQ(U32At(bytes, 2), bytes.size()) << "file size field";
    EXPECT_EQ(U32At(bytes, 10), 54 + table) << "data offset";
    // The file holds only headers, table and pixels, so ImageSize() must count padded rows: at 24
    // bits a 13-pixel row is 39 bytes padded to 40, 200 bytes for 5 rows.
    EXPECT_EQ(bytes.size(), 54 + table + g.ImageSize());
    EXPECT_EQ(U32At(bytes, 46), static_cast<std::uint32_t>(g.PaletteCount())) << "colours used";

    TPixelGraphic back;
    Load(bytes, back);
    // Resolution and palette count are asserted, since the entry and pixel loops below index by
    // them.
    ASSERT_EQ(back.ColorResolution(), c.res);
    EXPECT_EQ(back.PaletteIdent(), g.PaletteIdent());
    ASSERT_EQ(back.PaletteCount(), g.PaletteCount());
    for (int i = 0; i < g.PaletteCount(); ++i) EXPECT_EQ(back.PaletteEntries(i), g.PaletteEntries(i));
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(back.Pixels(x, y), g.Pixels(x, y)) << x << "," << y;
  }
}

// A paletted image without palette entries (a palette TIFF without a colour
// map reads so) still gets the whole table "colours used" promises: the
// file reads back with the same pixels, all black.
TEST(BmpWriter, PalettedImageWithoutEntriesWritesTheWholeTable) {
  for (TColorResolution res : {cr1Bit, cr4Bit, cr8Bit}) {
    SCOPED_TRACE(BitCount(res));
    TPixelGraphic g;
    g.SetSize(5, 3, res);
    // pNone leaves the palette with no entries, as the ASSERT checks, while the middle row still
    // holds indices 0 and 1.
    g.SetPaletteIdent(pNone);
    for (int x = 0; x < 5; ++x) g.SetPixel(x, 1, static_cast<std::uint32_t>(x % 2));
    ASSERT_EQ(g.PaletteCount(), 0);
    const auto bytes = Saved(g);
    // The expected table is the full ColorTableSize for the bit count, the value "colours used"
    // must hold, at 4 bytes per entry after the 54 header bytes.
    const std::uint32_t entries = static_cast<std::uint32_t>(ColorTableSize(res));
    EXPECT_EQ(U32At(bytes, 46), entries) << "colours used";
    EXPECT_EQ(U32At(bytes, 10), 54 + 4 * entries) << "data offset";
    EXPECT_EQ(bytes.size(), 54 + 4 * entries + g.ImageSize());
    TPixelGraphic back;
    Load(bytes, back);
    for (int x = 0; x < 5; ++x) {
      EXPECT_EQ(back.Pixels(x, 1), g.Pixels(x, 1));
      EXPECT_EQ(back.Colors(x, 1), RGBOf(0, 0, 0));
    }
  }
}

// 62 is 54 header bytes plus two 4-byte entries; eight 1-bit pixels make one byte per row, padded
// to 4, so two rows add 8 bytes.
TEST(BmpWriter, BlackAndWhiteHeaderIs62Bytes) {
  TPixelGraphic g;
  g.SetSize(8, 2, cr1Bit);
  g.SetPaletteIdent(pBlackWhite);
  const auto bytes = Saved(g);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32At(bytes, 10), 62u);
  EXPECT_EQ(bytes.size(), 62u + 8);
}

// ------------------------------------------------------------------ reader

TEST(BmpReader, SixteenBitFieldsWithAndWithoutExpansion) {
  // Declared first so the flag changes below are undone when the test ends.
  TExpand restore;
  TBmpLayout s;
  s.width = 3;
  s.bitCount = 16;
  // Without masks the reader uses 5-5-5: 0x7FFF sets every channel to 31, 0x0421 sets each to 1,
  // 0x7C00 sets only red. Three 2-byte pixels take 6 bytes, padded to 8 by the fourth word.
  s.pixels = Words16({0x7FFF, 0x0421, 0x7C00, 0});  // 3 pixels + padding
  BMP16BitExpand = true;
  TPixelGraphic g;
    Load(MakeBmp(s), g);
  ASSERT_EQ(g.ColorResolution(), cr24Bit);
  // With expansion on, 31 reads 255 and 1 reads 16.
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(255, 255, 255));
  EXPECT_EQ(g.Pixels(1, 0), RGBOf(16, 16, 16));
  EXPECT_EQ(g.Pixels(2, 0), RGBOf(255, 0, 0));
  BMP16BitExpand = false;
  Load(MakeBmp(s), g);
  // With it off the 5-bit value is shifted left by three: 31 gives 248, 1 gives 8.
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(248, 248, 248));
  EXPECT_EQ(g.Pixels(1, 0), RGBOf(8, 8, 8));

  // 5-6-5 masks from the file; a zero mask reads as a zero channel.
  BMP16BitExpand = true;
  s.compression = 3;
  s.masks = {0xF800, 0x07E0, 0x001F};
  // In 5-6-5, 0x0821 holds 1 in each channel; the 6-bit green 1 reads 8 where the 5-bit channels
  // read 16, and 0x07E0 is full green.
  s.pixels = Words16({0xFFFF, 0x0821, 0x07E0, 0});
  Load(MakeBmp(s), g);
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(255, 255, 255));
  EXPECT_EQ(g.Pixels(1, 0), RGBOf(16, 8, 16));
  EXPECT_EQ(g.Pixels(2, 0), RGBOf(0, 255, 0));
  // A zero green mask yields green 0 while red and blue still read full from 0xFFFF.
  s.masks = {0xF800, 0, 0x001F};
  Load(MakeBmp(s), g);
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(255, 0, 255));
  s.masks = {0, 0, 0};
  Load(MakeBmp(s), g);
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(0, 0, 0));
}

TEST(BmpReader, ThirtyTwoBitFields) {
  TBmpLayout s;
  s.width = 2;
  s.height = 2;
  s.bitCount = 32;
  // Bottom row first: (1,2,3) (4,5,6) then top row (7,8,9) (10,11,12), bytes B G R X.
  s.pixels = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 12, 11, 10, 0};
  TPixelGraphic g;
    Load(MakeBmp(s), g);
  // Height 2 is bottom-up, so the first bytes land in row y = 1 and the last in row y = 0.
  EXPECT_EQ(g.Pixels(0, 1), RGBOf(1, 2, 3));
  EXPECT_EQ(g.Pixels(1, 0), RGBOf(10, 11, 12));
  // Masks $FF, $FF00, $FF0000 swap the roles of the first and third byte.
  s.compression = 3;
  s.masks = {0xFF, 0xFF00, 0xFF0000};
  Load(MakeBmp(s), g);
  EXPECT_EQ(g.Pixels(0, 1), RGBOf(3, 2, 1));
  // Masks wider than 8 bits keep their top 8 bits (10-bit channels).
  s.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  s.pixels.assign(16, 0);
  // Red 0x3FF, green 0x200 and blue 1 in the 10-10-10 layout; their top 8 bits give 255, 128 and
  // 0. Only the first pixel, bottom-left, is set.
  const std::uint32_t px = (0x3FFu << 20) | (0x200u << 10) | 0x001u;
  for (int i = 0; i < 4; ++i) s.pixels[i] = static_cast<std::uint8_t>(px >> (8 * i));
  Load(MakeBmp(s), g);
  EXPECT_EQ(g.Pixels(0, 1), RGBOf(255, 128, 0));
}

TEST(BmpReader, PalettesAndColoursUsed) {
  // 8 bit with 20 colours used: a 20-entry palette.
  TBmpLayout s;
  s.width = 4;
  s.bitCount = 8;
  s.clrUsed = 20;
  // Entries are 0x00RRGGBB, so index 19 reads red 190, green 19, blue 7.
  for (std::uint32_t i = 0; i < 20; ++i) s.palette.push_back((i * 10) << 16 | (i << 8) | 7);
  s.pixels = {0, 19, 5, 1};
  TPixelGraphic g;
    Load(MakeBmp(s), g);
  ASSERT_EQ(g.PaletteCount(), 20);
  EXPECT_EQ(g.PaletteIdent(), pUnknown);
  EXPECT_EQ(g.Colors(1, 0), RGBOf(190, 19, 7));
  EXPECT_EQ(g.Pixels(2, 0), 5u);

  // 4 bit listing 20 colours: 16 kept, the other 4 skipped before the pixels.
  TBmpLayout t;
  t.width = 2;
  t.bitCount = 4;
  t.clrUsed = 20;
  for (std::uint32_t i = 0; i < 20; ++i) t.palette.push_back(i * 0x010101);
  // High nibble first: 0xF1 gives pixel 0 index 15 and pixel 1 index 1; the one-byte row is padded
  // to four.
  t.pixels = {0xF1, 0, 0, 0};
  Load(MakeBmp(t), g);
  ASSERT_EQ(g.PaletteCount(), 16);
  EXPECT_EQ(g.Pixels(0, 0), 15u);
  EXPECT_EQ(g.Pixels(1, 0), 1u);

  // Core header: 3-byte entries, 2^bits of them.
  TBmpLayout c;
  c.headerSize = 12;
  c.width = 9;
  c.height = 2;
  c.bitCount = 1;
  c.palette = {0xFF0000, 0x00FF00};
  // Each 9-pixel 1-bit row takes 2 bytes padded to 4. The bottom row comes first: 0x80 sets pixel
  // 0 to index 1 (green), the rest index 0 (red); in the top row the second byte 0x80 sets pixel 8
  // to index 1.
  c.pixels = {0x80, 0x00, 0, 0, 0xFF, 0x80, 0, 0};
  Load(MakeBmp(c), g);
  ASSERT_EQ(g.ColorResolution(), cr1Bit);
  EXPECT_EQ(g.Colors(0, 1), RGBOf(0, 255, 0));
  EXPECT_EQ(g.Colors(1, 1), RGBOf(255, 0, 0));
  EXPECT_EQ(g.Pixels(8, 0), 1u);
  EXPECT_EQ(g.Pixels(8, 1), 0u);
}

TEST(BmpReader, TopDownRows) {
  TBmpLayout s;
  s.width = 1;
  s.height = -50;
  // Each row is one 3-byte pixel plus a pad byte; the byte written is blue and rows arrive top
  // first, so row y reads blue y.
  for (int i = 0; i < 50; ++i) s.pixels.insert(s.pixels.end(), {static_cast<std::uint8_t>(i), 0, 0, 0});
  const auto bytes = MakeBmp(s);
  TPixelGraphic g;
    Load(bytes, g);
  ASSERT_EQ(g.Height(), 50);
  for (int y = 0; y < 50; ++y) ASSERT_EQ(g.Pixels(0, y), RGBOf(0, 0, y)) << y;

  TFileInfo info;
  std::string format;
  TMemoryStream st(bytes);
  ASSERT_TRUE(GetFileInfo(st, "", 0, info, format));
  // The file info keeps the height negative, as stored.
  EXPECT_EQ(info.Height, -50);
  EXPECT_EQ(info.SubformatText, "Windows, RGB, Top-Down");

  // 16 bit top-down as well.
  TBmpLayout t;
  t.width = 1;
  t.height = -2;
  t.bitCount = 16;
  // Each row is one word plus a padding word; the first row, red, is the top.
  t.pixels = Words16({0x7C00, 0, 0x001F, 0});
  Load(MakeBmp(t), g);
  EXPECT_EQ(g.Pixels(0, 0), RGBOf(255, 0, 0));
  EXPECT_EQ(g.Pixels(0, 1), RGBOf(0, 0, 255));
}

TEST(BmpReader, RunLength8) {
  TBmpLayout s;
  s.width = 6;
  s.height = 4;
  s.bitCount = 8;
  s.compression = 1;
  // Every index the runs use has an entry; the expectations compare indices, not colours.
  for (int i = 0; i < 10; ++i) s.palette.push_back(static_cast<std::uint32_t>(i));
  s.pixels = {
      3, 7,              // bottom row: 7 7 7
      0, 3, 1, 2, 3, 0,  // absolute run 1 2 3, padded to even
      0, 0,              // end of line
      0, 2, 2, 1,        // delta: right 2, up 1 (row 2 from the bottom stays empty)
      2, 9,              // 9 9 at x 2..3 of the third row from the bottom
      0, 1,              // end of bitmap
      5, 5,              // never read
  };
  TPixelGraphic g;
    Load(MakeBmp(s), g);
  // Listed top row first, while the stream starts at the bottom row.
  const std::vector<std::vector<int>> rows = {
      {0, 0, 0, 0, 0, 0},  // top: never reached
      {0, 0, 9, 9, 0, 0},
      {0, 0, 0, 0, 0, 0},  // skipped by the delta: index 0
      {7, 7, 7, 1, 2, 3},  // bottom
  };
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(g.Pixels(x, y), static_cast<std::uint32_t>(rows[y][x])) << x << "," << y;
}

TEST(BmpReader, RunLength4) {
  TBmpLayout s;
  s.width = 7;
  s.height = 2;
  s.bitCount = 4;
  s.compression = 2;
  for (int i = 0; i < 16; ++i) s.palette.push_back(static_cast<std::uint32_t>(i));
  s.pixels = {
      5, 0x12,           // 1 2 1 2 1
      0, 0,              // end of line
      0, 3, 0xAB, 0xC0,  // absolute run A B C (two data bytes, already even)
      0, 2, 1, 0,        // delta right 1
      2, 0x45,           // 4 5 at x 4..5
      0, 1,
  };
  TPixelGraphic g;
    Load(MakeBmp(s), g);
  // Listed top row first; the data's first row is the bottom one, so the A B C row is the top.
  const std::vector<std::vector<int>> rows = {{0xA, 0xB, 0xC, 0, 4, 5, 0}, {1, 2, 1, 2, 1, 0, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x) EXPECT_EQ(g.Pixels(x, y), static_cast<std::uint32_t>(rows[y][x])) << x << "," << y;
}

TEST(BmpReader, RunLengthDataOutsideTheImageIsDropped) {
  // Runs past the right edge, deltas above the top, rows beyond the top,
  // absolute runs longer than the block and a block size beyond the stream.
  TBmpLayout s;
  s.width = 3;
  s.height = 2;
  s.bitCount = 8;
  s.compression = 1;
  s.palette = {0, 1};
  // The leading run of 255 index-1 pixels fills the 3-pixel bottom row and its excess is dropped;
  // what follows addresses places outside the image, so the top row keeps index 0.
  s.pixels = {255, 1, 0, 0, 0, 0, 0, 0, 4, 1, 0, 2, 255, 255, 3, 1, 0, 200, 1, 1};
  // The size field claims 1 GiB though only 20 data bytes follow, and the load must still succeed.
  s.sizeImage = 1 << 30;
  TPixelGraphic g;
  EXPECT_EQ(LoadError(MakeBmp(s), &g), "");
  EXPECT_EQ(g.Pixels(0, 1), 1u);
  EXPECT_EQ(g.Pixels(2, 1), 1u);
  EXPECT_EQ(g.Pixels(0, 0), 0u);

  // Read as RLE4, the first run alternates the nibbles of 0x01, giving indices 0, 1, 0 across the
  // bottom row, hence index 1 at x 1.
  TBmpLayout r = s;
  r.bitCount = 4;
  r.compression = 2;
  r.sizeImage = -1;
  EXPECT_EQ(LoadError(MakeBmp(r), &g), "");
  EXPECT_EQ(g.Pixels(1, 1), 1u);
}

TEST(BmpReader, GetInfoTexts) {
  struct TCase {
    TBmpLayout layout;
    int bits;
    const char* colors;
    const char* subformat;
  };
  // Masks are added only for compression 3 (bit fields).
  auto file = [](std::uint32_t header, std::uint16_t bits, std::uint32_t compression) {
    TBmpLayout s;
    s.headerSize = header;
    s.bitCount = bits;
    s.compression = compression;
    if (compression == 3) s.masks = {0xF800, 0x7E0, 0x1F};
    return s;
  };
  const TCase cases[] = {
      {file(12, 1, 0), 1, "2", "OS/2"},          {file(40, 4, 0), 4, "16", "Windows, RGB"},
      {file(40, 4, 2), 4, "16", "Windows, RLE4"}, {file(40, 8, 1), 8, "256", "Windows, RLE8"},
      {file(40, 16, 3), 16, "64K", "Windows"},    {file(40, 24, 0), 24, "16.7M", "Windows, RGB"},
      {file(40, 32, 0), 32, "16.7M", "Windows, RGB"},
  };
  for (const auto& c : cases) {
    TMemoryStream st(MakeBmp(c.layout));
    TBMPFileFormatReader reader;
    TFileInfo info;
    reader.GetInfo(st, 0, info);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.BitsPerPixel, c.bits);
    EXPECT_EQ(info.ColorsText, c.colors);
    EXPECT_EQ(info.SubformatText, c.subformat);
  }
  TMemoryStream st(MakeBmp(file(40, 24, 0)));
  TBMPFileFormatReader reader;
  TFileInfo info;
  try {
    // A single-image file accepts only index 0, so GetInfo must throw before FAIL() is reached.
    reader.GetInfo(st, 1, info);
    FAIL();
  } catch (const EPGBMPFileFormatReader& e) {
    EXPECT_STREQ(e.what(), "BMP: Invalid value for Index");
  }
}

TEST(BmpReader, DamagedFilesEndInBmpMessages) {
  // Base file: 2 x 2 at 24 bits, each 6-byte row padded to 8, 16 pixel bytes after 54 header
  // bytes; each case changes only what its lambda sets.
  auto with = [](auto change) {
    TBmpLayout s;
    s.width = 2;
    s.height = 2;
    s.bitCount = 24;
    s.pixels.assign(16, 0x55);
    change(s);
    return MakeBmp(s);
  };
  auto truncated = [](std::vector<std::uint8_t> b, std::size_t n) {
    b.resize(n);
    return b;
  };
  struct TCase {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  // Cut files: 16 bytes end inside the info header, 60 keep only 6 pixel bytes, 300 cannot hold an
  // 8-bit file's 1024-byte table, and 58 leave 4 of the 8 bytes two 16-bit rows need. A
  // colours-used count of 2^32-1 promises a table far beyond the stream.
  const TCase cases[] = {
      {"V4 header", with([](TBmpLayout& s) { s.headerSize = 108; }),
       "BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader"},
      {"header size 0", with([](TBmpLayout& s) { s.headerSize = 0; }),
       "BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader"},
      {"info planes", with([](TBmpLayout& s) { s.planes = 2; }), "BMP: BitmapInfoHeader.biPlanes invalid"},
      {"core planes", with([](TBmpLayout& s) { s.headerSize = 12, s.planes = 0; }),
       "BMP: BitmapCoreHeader.bcPlanes invalid"},
      {"core 16 bit", with([](TBmpLayout& s) { s.headerSize = 12, s.bitCount = 16; }),
       "BMP: BitmapCoreHeader.bcBitCount invalid"},
      {"bit count 7", with([](TBmpLayout& s) { s.bitCount = 7; }), "BMP: BitmapInfoHeader.biBitCount invalid"},
      {"RLE8 at 4 bit", with([](TBmpLayout& s) { s.bitCount = 4, s.compression = 1; }),
       "BMP: BitmapInfoHeader.biCompression invalid"},
      {"RLE top-down", with([](TBmpLayout& s) { s.bitCount = 8, s.compression = 1, s.height = -2; }),
       "BMP: BitmapInfoHeader.biCompression invalid"},
      {"bit fields at 24 bit", with([](TBmpLayout& s) { s.compression = 3; }),
       "BMP: BitmapInfoHeader.biCompression invalid"},
      {"compression 4", with([](TBmpLayout& s) { s.compression = 4; }), "BMP: BitmapInfoHeader.biCompression invalid"},
      {"negative width", with([](TBmpLayout& s) { s.width = -2; }), "BMP: Negative width"},
      {"huge size", with([](TBmpLayout& s) { s.width = 0x7FFFFFFF, s.height = 0x7FFFFFFF; }),
       "BMP: CreateDIBSection failed"},
      {"height -2^31", with([](TBmpLayout& s) { s.height = INT32_MIN; }), "BMP: CreateDIBSection failed"},
      {"file header only", truncated(with([](TBmpLayout&) {}), 16), "BMP: Stream read error"},
      {"pixels cut", truncated(with([](TBmpLayout&) {}), 60), "BMP: Stream read error"},
      {"palette cut", truncated(with([](TBmpLayout& s) { s.bitCount = 8, s.palette.assign(256, 0); }), 300),
       "BMP: Stream read error"},
      {"16-bit rows cut", truncated(with([](TBmpLayout& s) { s.bitCount = 16; }), 58), "BMP: Stream read error"},
      {"colours used 2^32-1", with([](TBmpLayout& s) { s.clrUsed = 0xFFFFFFFF; }), "BMP: Stream read error"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadError(c.bytes), c.text) << c.what;

  // Headers whose rows the file cannot hold: nothing is allocated for them
  // (a 32-bit row of 357,913,941 pixels alone would take 1.4 GB).
  const TCase unallocated[] = {
      {"32-bit row of 1.4 GB", with([](TBmpLayout& s) { s.width = 357913941, s.height = 1, s.bitCount = 32, s.pixels.clear(); }),
       "BMP: Stream read error"},
      {"24-bit 18000 x 18000", with([](TBmpLayout& s) { s.width = 18000, s.height = 18000; }), "BMP: Stream read error"},
      {"8-bit rows behind 1024 colours", with([](TBmpLayout& s) { s.bitCount = 8, s.clrUsed = 256; }),
       "BMP: Stream read error"},
      {"OS/2 8-bit 30000 x 30000", with([](TBmpLayout& s) { s.headerSize = 12, s.width = 30000, s.height = 30000, s.bitCount = 8; }),
       "BMP: Stream read error"},
      {"RLE8 30000 x 30000 in 4 bytes",
       with([](TBmpLayout& s) { s.width = 30000, s.height = 30000, s.bitCount = 8, s.compression = 1, s.pixels = {0, 0, 0, 1}; }),
       "BMP: Stream read error"},
      {"rows cut", truncated(with([](TBmpLayout& s) { s.width = 1, s.height = 200, s.pixels.assign(800, 0x40); }), 54 + 400),
       "BMP: Stream read error"},
  };
  // These headers ask for far more than follows: an 18000 x 18000 24-bit image needs rows of 54000
  // bytes, the 8-bit case a 1024-byte table where 16 bytes follow, and the cut file ends after 100
  // of its 200 four-byte rows.
  for (const auto& c : unallocated) {
    TPixelGraphic g;
    EXPECT_EQ(LoadError(c.bytes, &g), c.text) << c.what;
    // Even the cut file, whose first 100 rows were readable, must leave the graphic empty after
    // the error.
    EXPECT_TRUE(g.Empty()) << c.what;
  }
  TPixelGraphic g;

  TBMPFileFormatReader reader;
  // Read with index 1 on a default one-pixel file has its own message, worded unlike GetInfo's.
  TMemoryStream st(MakeBmp(TBmpLayout{}));
  try {
    reader.Read(st, g, 1);
    FAIL();
  } catch (const EPGBMPFileFormatReader& e) {
    EXPECT_STREQ(e.what(), "BMP: Index invalid");
  }
}

TEST(BmpReader, ProgressAndAbort) {
  TBmpLayout s;
  s.width = 100;
  s.height = 100;
  // 100 rows of 300 bytes: a 24-bit row of 100 pixels needs no padding.
  s.pixels.assign(100 * 300, 0x11);
  TPixelGraphic g;
  std::vector<int> steps;
  int starts = 0, ends = 0;
  g.OnProgressStart = [&](TPixelGraphic*) { ++starts; };
  g.OnProgressEnd = [&](TPixelGraphic*) { ++ends; };
  // The reader reports ten steps; setting abort at step 3 stops the read, so steps 4 to 10 never
  // arrive.
  g.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    EXPECT_EQ(max, 10);
    steps.push_back(step);
    abort = step == 3;
  };
  TMemoryStream st(MakeBmp(s));
  g.LoadFromStream(st);
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  // Start and end are each reported once, even when the read is aborted.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  // The stream starts at the bottom row, so row 99 is read before the abort and row 0 is not.
  EXPECT_EQ(g.Pixels(0, 99), RGBOf(0x11, 0x11, 0x11)) << "the rows read before the abort stay";
  EXPECT_EQ(g.Pixels(0, 0), 0u) << "the rest is not read";
}
