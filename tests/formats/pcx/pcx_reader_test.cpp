// PCX reader: the four layouts, palettes, run-length edge cases, refused
// headers and the information texts.
#include <gtest/gtest.h>

#include "pcx_builder.h"
#include "formats/pcx/pcx.h"

using namespace vt;

namespace {

// Reads the file from memory and returns the text of an EPGPCXFileFormatReader it throws, or an
// empty string when the read succeeds; any other exception reaches the test unchanged.
std::string ReadPcx(const Bytes& file, TPixelGraphic& g, int index = 0) {
  TPCXFileFormatReader reader;
  TMemoryStream stream(file);
  try {
    reader.Read(stream, g, index);
  } catch (const EPGPCXFileFormatReader& e) {
    return e.what();
  }
  return "";
}

// Packs pixel values of one row into the planes of a PCX scan line.
Bytes PlanarLine(const std::vector<int>& values, int planes, int bytesPerLine) {
  // Plane p takes bytes p*bytesPerLine up to (p+1)*bytesPerLine, and bit p of each value goes to
  // that plane with the leftmost pixel in the high bit; for example x=9 with bit 2 set sets 0x40
  // in byte 2*bytesPerLine+1. The padding beyond the values stays zero.
  Bytes line(static_cast<std::size_t>(planes * bytesPerLine), 0);
  for (std::size_t x = 0; x < values.size(); ++x)
    for (int p = 0; p < planes; ++p)
      if ((values[x] >> p) & 1) line[static_cast<std::size_t>(p * bytesPerLine) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
  return line;
}

}  // namespace

TEST(PcxReader, EachLayoutDecodesPixelForPixel) {
  const int w = 11, h = 3;
  std::vector<std::vector<int>> rows;
  for (int y = 0; y < h; ++y) {
    std::vector<int> r;
    // Values run over 0..15 with no pattern a row could compress away; for example x=3, y=1 gives
    // 24 % 16 = 8.
    for (int x = 0; x < w; ++x) r.push_back((x * 7 + y * 3) % 16);
    rows.push_back(r);
  }
  struct Case {
    int bitsPerPlane, planes;
    TColorResolution resolution;
  } cases[] = {{1, 1, cr1Bit}, {1, 4, cr4Bit}, {8, 1, cr8Bit}, {8, 3, cr24Bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitsPerPlane << "x" << c.planes);
    PcxFile f;
    f.bitsPerPlane = c.bitsPerPlane;
    f.planes = c.planes;
    // xMax = 5+11-1 = 15, so the builder and the reader both get width 15-5+1 = 11.
    f.xMin = 5;  // the window need not start at 0
    f.xMax = 5 + w - 1;
    f.yMax = h - 1;
    f.palette16 = Ramp(16);
    // For one bit, 2 is exactly (11+7)/8; for eight bits, 12 is one more than the width.
    const int bpl = c.bitsPerPlane == 8 ? w + 1 : 2;  // even, with a spare byte
    f.bytesPerLine = bpl;
    for (int y = 0; y < h; ++y) {
      Bytes line;
      if (c.bitsPerPlane == 1) {
        std::vector<int> v = rows[static_cast<std::size_t>(y)];
        // One plane holds only bit 0, which is why the 1-bit expectation below is v & 1.
        if (c.planes == 1)
          for (int& x : v) x &= 1;
        line = PlanarLine(v, c.planes, bpl);
      } else {
        // Plane p of pixel x holds v*16 + p*50 + x, so the three planes of 8x3 differ and each
        // pixel's bytes tell it apart; the spare twelfth byte stays 0.
        line.assign(static_cast<std::size_t>(bpl * c.planes), 0);
        for (int p = 0; p < c.planes; ++p)
          for (int x = 0; x < w; ++x)
            line[static_cast<std::size_t>(p * bpl + x)] = static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] * 16 + p * 50 + x);
      }
      // Each scan line is encoded on its own, so no run crosses from one line into the next.
      PcxEncodeLine(f.data, line);
    }
    // Only 8 bits in one plane gets the 256-colour trailer; palette256 is filled in every case,
    // but the builder writes it only when trailer is set.
    f.trailer = c.bitsPerPlane == 8 && c.planes == 1;
    f.palette256 = Ramp(256);
    TPixelGraphic g;
    // A failed ASSERT here ends the whole test, not just this layout.
    ASSERT_EQ(ReadPcx(BuildPcx(f), g), "");
    EXPECT_EQ(g.Width(), w);
    EXPECT_EQ(g.Height(), h);
    ASSERT_EQ(g.ColorResolution(), c.resolution);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int v = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
        switch (c.resolution) {
          case cr1Bit: EXPECT_EQ(g.Pixels(x, y), static_cast<std::uint32_t>(v & 1)); break;
          case cr4Bit: EXPECT_EQ(g.Pixels(x, y), static_cast<std::uint32_t>(v)); break;
          case cr8Bit: EXPECT_EQ(g.Pixels(x, y), static_cast<std::uint32_t>(v * 16 + x)); break;
          case cr24Bit:
            EXPECT_EQ(g.Pixels(x, y), RGBOf(v * 16 + x, v * 16 + 50 + x, v * 16 + 100 + x)) << x << "," << y;
            break;
        }
      }
    // One-bit files come out black and white even though the header palette holds Ramp(16).
    if (c.resolution == cr1Bit) {
      EXPECT_EQ(g.PaletteEntries(0), RGBOf(0, 0, 0));
      EXPECT_EQ(g.PaletteEntries(1), RGBOf(255, 255, 255));
    }
    if (c.resolution == cr4Bit) {
      // Four-bit files of version 5 take the header palette.
      EXPECT_EQ(g.PaletteEntries(9), Ramp(16)[9]);
    }
    if (c.resolution == cr8Bit) {
      // Eight-bit files take the trailer palette, not the header one.
      EXPECT_EQ(g.PaletteEntries(200), Ramp(256)[200]);
    }
  }
}

TEST(PcxReader, VersionThreeSixteenColoursUseTheSystemColours) {
  PcxFile f;
  f.version = 3;
  f.bitsPerPlane = 1;
  f.planes = 4;
  f.xMax = 7;
  f.palette16 = Ramp(16);
  // With bytesPerLine left at 0 the builder uses (8+7)/8 = 1 byte per plane; the sixth pixel has
  // the value 13, and 13 must also be the index into the system colours.
  PcxEncodeLine(f.data, PlanarLine({0, 1, 2, 3, 12, 13, 14, 15}, 4, 1));
  TPixelGraphic g;
  ASSERT_EQ(ReadPcx(BuildPcx(f), g), "");
  const std::vector<TRGB> sys = NamedPalette(pSys16);
  ASSERT_EQ(g.PaletteCount(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g.PaletteEntries(i), sys[static_cast<std::size_t>(i)]);
  EXPECT_EQ(g.Pixels(5, 0), 13u);
}

TEST(PcxReader, RunLengthEdgeCases) {
  // A run byte of 192 writes nothing but still consumes its value byte; a run
  // longer than the line is cut at the line's end instead of filling the next.
  PcxFile f;
  f.xMax = 3;
  f.yMax = 1;
  // Width 4 and two rows of 4 bytes: 0xC0 0x55 is a run of 0; 0xC6 0x07 is a run of 6 sevens, of
  // which only 4 land in row 0; then 1 2 3 4 are literal bytes of row 1.
  f.data = {0xC0, 0x55, 0xC6, 0x07, 0x01, 0x02, 0x03, 0x04};
  f.trailer = true;
  f.palette256 = Ramp(256);
  TPixelGraphic g;
  ASSERT_EQ(ReadPcx(BuildPcx(f), g), "");
  for (int x = 0; x < 4; ++x) EXPECT_EQ(g.Pixels(x, 0), 7u);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(g.Pixels(x, 1), static_cast<std::uint32_t>(x + 1));
}

TEST(PcxReader, OneBitRowKeepsOnlyItsOwnPixels) {
  // Ten pixels: the second byte keeps its two high bits, the other six are cleared.
  PcxFile f;
  f.bitsPerPlane = 1;
  f.xMax = 9;
  f.bytesPerLine = 2;
  // 0xFF is itself a run byte (192|63), so this is a run of 63 bytes of 0xFF cut to the 2-byte
  // line; in the second byte only pixels 8 and 9 are inside the width.
  f.data = {0xFF, 0xFF};
  TPixelGraphic g;
  ASSERT_EQ(ReadPcx(BuildPcx(f), g), "");
  EXPECT_EQ(g.ScanLine(0)[0], 0xFF);
  EXPECT_EQ(g.ScanLine(0)[1], 0xC0);
}

TEST(PcxReader, RefusedFiles) {
  // A 4x1 8-bit file of four literal bytes with its trailer; each case below changes one field of
  // a copy.
  PcxFile good;
  good.xMax = 3;
  good.data = {1, 2, 3, 4};
  good.trailer = true;

  auto with = [&](auto change) {
    PcxFile f = good;
    change(f);
    return BuildPcx(f);
  };
  Bytes noMark = BuildPcx(good);
  // The trailer's mark byte is 769 bytes from the end: the mark and 256 three-byte entries.
  noMark[noMark.size() - 769] = 11;

  struct Case {
    const char* name;
    Bytes file;
    int index;
    const char* message;
  } cases[] = {
      {"palette information 2", with([](PcxFile& f) { f.paletteInfo = 2; }), 0, "PCX: Unknown subformat"},
      {"reserved byte set", with([](PcxFile& f) { f.reserved = 1; }), 0, "PCX: Unknown subformat"},
      {"2 bits in 1 plane", with([](PcxFile& f) { f.bitsPerPlane = 2; }), 0, "PCX: Unknown subformat"},
      {"8 bits in 4 planes", with([](PcxFile& f) { f.planes = 4; }), 0, "PCX: Unknown subformat"},
      {"line shorter than the row", with([](PcxFile& f) { f.bytesPerLine = 3; }), 0, "PCX: Unknown subformat"},
      {"no palette mark", noMark, 0, "PCX: Unknown subformat"},
      {"too short for the trailer", with([](PcxFile& f) { f.trailer = false; }), 0, "PCX: Unknown subformat"},
      {"data ends early", with([](PcxFile& f) {
         // The width is 4, so each one-bit row needs (4+7)/8 = 1 byte; 6 rows need 6 bytes but the
         // data gives 4.
         f.trailer = false;
         f.bitsPerPlane = 1;
         f.yMax = 5;
       }),
       0, "PCX: Unexpected end of file"},
      {"short header", Bytes(100, 10), 0, "PCX: Unexpected end of file"},
      {"Xmax below Xmin", with([](PcxFile& f) { f.xMin = 9; }), 0, "PCX: Negative width"},
      {"index 1", BuildPcx(good), 1, "PCX: Index invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelGraphic g;
    EXPECT_EQ(ReadPcx(c.file, g, c.index), c.message);
  }

  // 65536 rows of 8 KiB from four bytes of data: refused before the 512 MiB
  // picture is allocated (a run gives at most 63 bytes of a line).
  TPixelGraphic g;
  EXPECT_EQ(ReadPcx(with([](PcxFile& f) {
                      f.trailer = false;
                      f.bitsPerPlane = 1;
                      // Width 65536 gives (65536+7)/8 = 8192 bytes per line, which still fits the
                      // 16-bit field.
                      f.xMax = f.yMax = 0xFFFF;
                    }),
                    g),
            "PCX: Unexpected end of file");
  // Empty shows that the reader allocated nothing before it refused the file.
  EXPECT_TRUE(g.Empty());
}

// The manufacturer byte 10 alone does not make a PCX file: a Targa file whose
// ID field is 10 bytes long starts with it too.
TEST(PcxReader, ContentTestNeedsVersionAndEncoding) {
  // Bytes are manufacturer, version, encoding and bits per plane; in these cases version 5 and 0
  // pass, version 6 fails, encoding must be 1, and two bytes are too few.
  struct Case {
    Bytes header;
    bool pcx;
  } cases[] = {
      {{10, 5, 1, 8}, true},  {{10, 0, 1, 1}, true},  {{10, 6, 1, 8}, false},
      {{10, 5, 0, 8}, false}, {{10, 5, 2, 8}, false}, {{10, 0, 2, 0}, false},  // Targa: ID length 10, type 2
      {{10, 5}, false},
  };
  TPCXFileFormatReader reader;
  // The message prints the first three bytes, with -1 for a third byte that is missing.
  for (const Case& c : cases)
    EXPECT_EQ(reader.IsFormat(c.header.data(), static_cast<int>(c.header.size())), c.pcx)
        << int(c.header[0]) << " " << int(c.header[1]) << " " << (c.header.size() > 2 ? int(c.header[2]) : -1);

  // Such a Targa file named .tga is read by the Targa reader.
  Bytes tga(18, 0);
  // The first four bytes, 10 0 2 0, are the Targa case refused above.
  tga[0] = 10;  // ID length
  tga[2] = 2;   // true colour
  // Width and height are 1, from the 16-bit fields at 12 and 14.
  tga[12] = tga[14] = 1;
  tga[16] = 24;
  tga.insert(tga.end(), 10, 'x');
  // Ten ID bytes follow the header, then one pixel stored blue, green, red, so RGBOf(3,2,1) is
  // expected.
  tga.insert(tga.end(), {1, 2, 3});
  TMemoryStream stream(tga);
  TPixelGraphic g;
  g.LoadFromStreamExt(stream, "tga", 0);
  EXPECT_EQ(g.Colors(0, 0), RGBOf(3, 2, 1));
}

TEST(PcxReader, InfoTexts) {
  struct Case {
    int version, bitsPerPlane, planes;
    const char* colours;
    const char* subformat;
  } cases[] = {
      {0, 1, 1, "2", "Version 2.5 (0)"},
      {2, 1, 4, "16", "Version 2.8 (2) with Palette"},
      {3, 1, 4, "16", "Version 2.8 (3) without Palette"},
      {5, 8, 1, "256", "Version 3.0 (5)"},
      {5, 8, 3, "16.7M", "Version 3.0 (5)"},
      {4, 2, 1, "4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subformat);
    PcxFile f;
    f.version = c.version;
    f.bitsPerPlane = c.bitsPerPlane;
    f.planes = c.planes;
    // Window 2..101 by 1..50 gives width 100 and height 50.
    f.xMin = 2;
    f.xMax = 101;
    f.yMin = 1;
    f.yMax = 50;
    TMemoryStream stream(BuildPcx(f));
    TFileInfo info;
    // GetInfo reports 2 bits in one plane, a layout Read refuses, and it needs no trailer for the
    // 8x1 case.
    TPCXFileFormatReader().GetInfo(stream, 0, info);
    EXPECT_EQ(info.BitsPerPixel, c.bitsPerPlane * c.planes);
    EXPECT_EQ(info.Width, 100);
    EXPECT_EQ(info.Height, 50);
    EXPECT_EQ(info.ColorsText, c.colours);
    EXPECT_EQ(info.SubformatText, c.subformat);
  }
  PcxFile f;
  TMemoryStream stream(BuildPcx(f));
  TFileInfo info;
  try {
    // The index error of GetInfo has a different text from Read's "Index invalid".
    TPCXFileFormatReader().GetInfo(stream, 1, info);
    ADD_FAILURE() << "no exception";
  } catch (const EPGPCXFileFormatReader& e) {
    EXPECT_STREQ(e.what(), "PCX: Invalid value for Index");
  }
}
