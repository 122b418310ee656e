// TGA: origins, run-length packets at the row end, colour-map entry sizes,
// pixel depths, the choice by extension only, errors and the writer.
#include <gtest/gtest.h>

#include "formats/tga/tga.h"
#include "support/image_helpers.h"
#include "support/test_support.h"

using namespace vt;

namespace {

// Each field mirrors one field of the 18-byte header; the defaults describe an uncompressed
// true-colour (type 2), 24-bit picture with no colour map and descriptor 0, which is stored
// bottom-up and left to right. The id, map and pixels are appended in that order after the header.
struct TgaSpec {
  std::uint8_t colorMapType = 0, imageType = 2;
  std::uint16_t mapFirst = 0, mapLength = 0;
  std::uint8_t mapEntrySize = 0;
  std::uint16_t width = 0, height = 0;
  std::uint8_t depth = 24, descriptor = 0;
  std::string id;
  Bytes map, pixels;
};

// The header is written little-endian, and bytes 8 to 11 (the origin fields) stay zero. For
// example, a width of 300 gives b[12] = 0x2C and b[13] = 0x01. The id length is truncated to 8
// bits, so an id longer than 255 bytes would not match its length byte.
Bytes Build(const TgaSpec& s) {
  Bytes b(18, 0);
  b[0] = static_cast<std::uint8_t>(s.id.size());
  b[1] = s.colorMapType;
  b[2] = s.imageType;
  b[3] = s.mapFirst & 0xFF;
  b[4] = s.mapFirst >> 8;
  b[5] = s.mapLength & 0xFF;
  b[6] = s.mapLength >> 8;
  b[7] = s.mapEntrySize;
  b[12] = s.width & 0xFF;
  b[13] = s.width >> 8;
  b[14] = s.height & 0xFF;
  b[15] = s.height >> 8;
  b[16] = s.depth;
  b[17] = s.descriptor;
  b.insert(b.end(), s.id.begin(), s.id.end());
  b.insert(b.end(), s.map.begin(), s.map.end());
  b.insert(b.end(), s.pixels.begin(), s.pixels.end());
  return b;
}

// 2 x 2 pixels A B / C D as the picture shows them; stored in the order the
// descriptor's origin says.
Bytes StoredOrder(std::uint8_t descriptor, const std::vector<Bytes>& abcd) {
  // Bit 0x10 stores each row right to left and bit 0x20 stores the rows top-down. Descriptor 0x00
  // therefore yields C D A B, and 0x30 yields B A D C.
  const bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
  Bytes out;
  for (int r = 0; r < 2; ++r) {
    const int y = topDown ? r : 1 - r;
    for (int p = 0; p < 2; ++p) {
      const int x = rightToLeft ? 1 - p : p;
      const Bytes& px = abcd[static_cast<std::size_t>(y * 2 + x)];
      out.insert(out.end(), px.begin(), px.end());
    }
  }
  return out;
}

// Every origin, uncompressed (fast path for left-to-right 8 and 24 bits) and
// run-length (each pixel a one-pixel literal packet), at 8 and 24 bits.
TEST(TgaRead, FourOriginsAtEachDepthAndCompression) {
  TTGAFileFormatReader reader;
  // The bytes are stored blue, green, red, so pixel i reads as red 3i+3, green 3i+2, blue 3i+1,
  // which is what the check below expects.
  const std::vector<Bytes> rgb = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}};  // blue, green, red
  const std::vector<Bytes> idx = {{1}, {2}, {3}, {4}};
  for (std::uint8_t descriptor : {0x00, 0x10, 0x20, 0x30})
    for (int depth : {8, 24})
      for (bool rle : {false, true}) {
        TgaSpec s;
        s.width = s.height = 2;
        s.depth = static_cast<std::uint8_t>(depth);
        s.descriptor = descriptor;
        // Type 3 (black-and-white) is used for 8 bits and type 2 (true colour) for 24. Adding 8
        // selects their run-length variants, 11 and 10.
        s.imageType = static_cast<std::uint8_t>((depth == 8 ? 3 : 2) + (rle ? 8 : 0));
        const Bytes stored = StoredOrder(descriptor, depth == 8 ? idx : rgb);
        if (rle) {
          const int bpp = depth / 8;
          for (std::size_t i = 0; i < stored.size(); i += static_cast<std::size_t>(bpp)) {
            // A packet header of 0 is a literal packet of 0+1 = 1 pixel, followed by that pixel's
            // bytes.
            s.pixels.push_back(0);
            s.pixels.insert(s.pixels.end(), stored.begin() + static_cast<long>(i), stored.begin() + static_cast<long>(i) + bpp);
          }
        } else {
          s.pixels = stored;
        }
        auto g = Read(reader, Build(s));
        SCOPED_TRACE(testing::Message() << "descriptor " << int(descriptor) << " depth " << depth << " rle " << rle);
        ASSERT_EQ(g->ColorResolution(), depth == 8 ? cr8Bit : cr24Bit);
        for (int i = 0; i < 4; ++i) {
          const int x = i % 2, y = i / 2;
          if (depth == 8)
            EXPECT_EQ(g->Pixels(x, y), static_cast<std::uint32_t>(i + 1));
          else
            EXPECT_EQ(g->Colors(x, y), RGBOf(3 * i + 3, 3 * i + 2, 3 * i + 1));
        }
        // An 8-bit black-and-white file must come back with a gray palette, not just the right
        // indices.
        if (depth == 8) EXPECT_EQ(g->PaletteIdent(), pGray256);
      }
}

TEST(TgaRead, SixteenAndThirtyTwoBitPixels) {
  TTGAFileFormatReader reader;
  TgaSpec s;
  s.width = 3;
  s.height = 1;
  s.depth = 16;
  // Each pixel is a little-endian word with 5 bits per channel: red in bits 10 to 14, green in
  // bits 5 to 9, blue in bits 0 to 4. $7FFF gives 31 in each channel, and 31 x 8 = 248; $001F is
  // blue only and $7C00 is red only.
  s.pixels = {0xFF, 0x7F, 0x1F, 0x00, 0x00, 0x7C};  // $7FFF, pure blue, pure red
  auto g = Read(reader, Build(s));
  EXPECT_EQ(g->Colors(0, 0), RGBOf(248, 248, 248));
  EXPECT_EQ(g->Colors(1, 0), RGBOf(0, 0, 248));
  EXPECT_EQ(g->Colors(2, 0), RGBOf(248, 0, 0));

  s.depth = 32;
  s.width = 2;
  // The bytes of each pixel are blue, green, red, then a fourth byte.
  s.pixels = {1, 2, 3, 0x00, 4, 5, 6, 0xFF};  // the fourth byte is ignored
  g = Read(reader, Build(s));
  EXPECT_EQ(g->Colors(0, 0), RGBOf(3, 2, 1));
  EXPECT_EQ(g->Colors(1, 0), RGBOf(6, 5, 4));

  // 16 bits of a black-and-white type are gray and alpha: the gray byte is
  // the pixel, uncompressed and run-length encoded.
  for (std::uint8_t type : {3, 11}) {
    s.imageType = type;
    s.depth = 16;
    s.width = 3;
    // Type 3 holds the gray, alpha pairs (10,255), (200,0), (255,128). Type 11 holds 0x00, a
    // one-pixel literal (10,255), then 0x81, a repeat of two pixels of (200,0), so its third pixel
    // is 200, not 255.
    s.pixels = type == 3 ? Bytes{10, 255, 200, 0, 255, 128} : Bytes{0x00, 10, 255, 0x81, 200, 0};
    g = Read(reader, Build(s));
    ASSERT_EQ(g->ColorResolution(), cr8Bit) << int(type);
    EXPECT_EQ(g->PaletteIdent(), pGray256);
    EXPECT_EQ(g->Colors(0, 0), RGBOf(10, 10, 10));
    EXPECT_EQ(g->Colors(1, 0), RGBOf(200, 200, 200));
    EXPECT_EQ(g->Colors(2, 0), RGBOf(type == 3 ? 255 : 200, type == 3 ? 255 : 200, type == 3 ? 255 : 200));
  }
}

// A packet may run past the end of a row (the format allows it): the rest of
// it continues on the next row, repeat and literal alike.
TEST(TgaRead, RunLengthPacketsContinueOnTheNextRow) {
  TTGAFileFormatReader reader;
  TgaSpec s;
  s.imageType = 11;
  s.depth = 8;
  s.width = 3;
  s.height = 3;
  s.descriptor = 0x20;  // top-down, so rows come in picture order
  // 0x80 | 4 marks a repeat packet of 4+1 = 5 pixels.
  s.pixels = {0x80 | 4, 9,      // repeat 5 x 9: row 0 and two pixels of row 1
              0x03, 1, 2, 3, 4};  // literal of four: the end of row 1 and row 2
  auto g = Read(reader, Build(s));
  const std::uint32_t expected[3][3] = {{9, 9, 9}, {9, 9, 1}, {2, 3, 4}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(g->Pixels(x, y), expected[y][x]) << x << "," << y;

  // One packet for the whole picture, at 24 bits and stored bottom-up.
  s.depth = 24;
  s.imageType = 10;
  s.descriptor = 0;
  // 0x80 | 8 is a repeat of 9 pixels, which covers all 3 x 3 at once, so the row order cannot
  // change the result.
  s.pixels = {0x80 | 8, 1, 2, 3};
  g = Read(reader, Build(s));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(g->Colors(x, y), RGBOf(3, 2, 1)) << x << "," << y;
}

Bytes MapEntries(int entrySize, const std::vector<TRGB>& colors) {
  Bytes out;
  for (TRGB c : colors) {
    if (entrySize == 16) {
      // Each channel is divided by 8 into 5 bits. The test colours are multiples of 8 up to 248
      // (for example 240/8 = 30), so a reader that widens by times 8 gets them back exactly.
      const unsigned w = ((RedOf(c) / 8) << 10) | ((GreenOf(c) / 8) << 5) | (BlueOf(c) / 8);
      out.push_back(static_cast<std::uint8_t>(w));
      out.push_back(static_cast<std::uint8_t>(w >> 8));
    } else {
      out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
      out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
      out.push_back(static_cast<std::uint8_t>(RedOf(c)));
      // The fourth byte of a 32-bit entry is a filler value; the expected colours show it does not
      // reach the palette.
      if (entrySize == 32) out.push_back(0x55);
    }
  }
  return out;
}

TEST(TgaRead, ColorMapEntrySizes) {
  TTGAFileFormatReader reader;
  const std::vector<TRGB> colors = {RGBOf(248, 0, 8), RGBOf(16, 240, 24), RGBOf(0, 0, 248)};
  for (int entrySize : {16, 24, 32}) {
    TgaSpec s;
    s.colorMapType = 1;
    s.imageType = 1;
    s.depth = 8;
    s.width = 3;
    s.height = 1;
    // A non-empty id field means the map is found only if the reader steps over the id first.
    s.id = "an id field";
    s.mapLength = 3;
    s.mapEntrySize = static_cast<std::uint8_t>(entrySize);
    s.map = MapEntries(entrySize, colors);
    // The indices are reversed, so each pixel must pick a different entry than its position.
    s.pixels = {2, 1, 0};
    auto g = Read(reader, Build(s));
    ASSERT_EQ(g->PaletteCount(), 3) << entrySize;
    EXPECT_EQ(g->Colors(0, 0), colors[2]) << entrySize;
    EXPECT_EQ(g->Colors(1, 0), colors[1]) << entrySize;
    EXPECT_EQ(g->Colors(2, 0), colors[0]) << entrySize;
  }
}

// The map is stepped over also in a true-colour file that carries one.
TEST(TgaRead, TrueColorFileWithColorMap) {
  TTGAFileFormatReader reader;
  TgaSpec s;
  s.colorMapType = 1;
  s.mapLength = 2;
  s.mapEntrySize = 24;
  // Had the map not been skipped, the pixel would read 9, 9, 9 instead of 1, 2, 3.
  s.map = {9, 9, 9, 9, 9, 9};
  s.width = s.height = 1;
  s.pixels = {1, 2, 3};
  EXPECT_EQ(Read(reader, Build(s))->Colors(0, 0), RGBOf(3, 2, 1));
}

// The map's entries stand for the indices from the first index on.
TEST(TgaRead, ColorMapWithFirstIndex) {
  TTGAFileFormatReader reader;
  TgaSpec s;
  s.colorMapType = 1;
  s.imageType = 1;
  s.depth = 8;
  s.width = 3;
  s.height = 1;
  s.mapFirst = 5;
  s.mapLength = 2;
  s.mapEntrySize = 24;
  s.map = MapEntries(24, {RGBOf(10, 20, 30), RGBOf(40, 50, 60)});
  // Index 0 lies below the first index 5 and is expected black. The palette count is first +
  // length = 5 + 2 = 7.
  s.pixels = {5, 6, 0};
  auto g = Read(reader, Build(s));
  ASSERT_EQ(g->PaletteCount(), 7);
  EXPECT_EQ(g->Colors(0, 0), RGBOf(10, 20, 30));
  EXPECT_EQ(g->Colors(1, 0), RGBOf(40, 50, 60));
  EXPECT_EQ(g->Colors(2, 0), RGBOf(0, 0, 0));
  // Entries past index 255 are dropped; the pixel data still follows the whole map.
  s.mapFirst = 255;
  s.mapLength = 2;
  s.pixels = {255, 255, 255};
  g = Read(reader, Build(s));
  ASSERT_EQ(g->PaletteCount(), 256);
  EXPECT_EQ(g->Colors(0, 0), RGBOf(10, 20, 30));
}

TEST(TgaRead, Errors) {
  TTGAFileFormatReader reader;
  TgaSpec ok;
  ok.width = ok.height = 2;
  // A 2 x 2 picture at 24 bits needs exactly 2 x 2 x 3 = 12 bytes.
  ok.pixels = Bytes(12, 0);
  struct Case {
    const char* name;
    std::function<void(TgaSpec&)> change;
    std::string message;
  };
  const Case cases[] = {
      {"Depth15", [](TgaSpec& s) { s.depth = 15; }, "TGA: Not supported subformat"},
      {"Depth0", [](TgaSpec& s) { s.depth = 0; }, "TGA: Not supported subformat"},
      {"MapEntry15",
       [](TgaSpec& s) {
         s.depth = 8;
         s.imageType = 1;
         s.colorMapType = 1;
         s.mapLength = 2;
         s.mapEntrySize = 15;
         s.map = Bytes(4, 0);
       },
       "TGA: Not supported subformat"},
      {"TypeZero", [](TgaSpec& s) { s.imageType = 0; }, "TGA: Invalid value for ImageType"},
      {"TypeSeven", [](TgaSpec& s) { s.imageType = 7; }, "TGA: Invalid value for ImageType"},
      {"RunLengthCut",
       [](TgaSpec& s) {
         s.imageType = 10;
         // 0x81 repeats 1, 2, 3 for two pixels, which covers only half of the four, and then the
         // data ends.
         s.pixels = {0x81, 1, 2, 3};
       },
       "TGA: Unexpected end of file"},
      {"UncompressedCut", [](TgaSpec& s) { s.pixels.resize(7); }, "TGA: Stream read error"},
      {"RunLengthTooShortForAnyPacketing",
       [](TgaSpec& s) {
         s.imageType = 10;
         // 300 x 300 = 90000 pixels, at most 128 per packet, makes 704 packets; at 4 bytes each
         // they need 2816 bytes. The 2800 bytes given fall short of any packing.
         s.width = s.height = 300;  // 704 packets of 128 pixels at least, 4 bytes each
         s.pixels = Bytes(2800, 0x81);
       },
       "TGA: Unexpected end of file"},
      {"HeaderCut", [](TgaSpec& s) { s.pixels.clear(); s.id.clear(); }, ""},
  };
  for (const auto& c : cases) {
    TgaSpec s = ok;
    c.change(s);
    Bytes data = Build(s);
    if (std::string(c.name) == "HeaderCut") data.resize(10);
    try {
      Read(reader, data);
      // Reached only when Read returned normally. An exception of another type leaves the loop and
      // fails the test.
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const EPGTGAFileFormatReader& e) {
      if (!c.message.empty()) EXPECT_EQ(std::string(e.what()), c.message) << c.name;
    }
  }
  // The file holds one image, so index 1 is refused.
  EXPECT_EQ(ErrorOf([&] { Read(reader, Build(ok), 1); }), "TGA: Index invalid");

  // 30000 x 30000 pixels claimed by a few bytes: refused before the picture
  // is allocated.
  for (std::uint8_t type : {2, 10}) {
    TgaSpec s = ok;
    s.imageType = type;
    s.width = s.height = 30000;
    s.depth = 8;
    // For type 10 these bytes are one repeat packet of 128 pixels of value 7; for type 2 they are
    // two raw pixel bytes. Either falls far short of 900 million pixels, and the graphic must stay
    // empty after the exception.
    s.pixels = {0xFF, 7};
    TMemoryStream stream(Build(s));
    TPixelGraphic g;
    EXPECT_EQ(ErrorOf([&] { reader.Read(stream, g, 0); }), type == 2 ? "TGA: Stream read error" : "TGA: Unexpected end of file");
    EXPECT_TRUE(g.Empty());
  }
}

TEST(TgaRead, GetInfoTable) {
  struct Case {
    std::uint8_t type, depth;
    std::string subformat, extra, colors;
  };
  // The quotes are part of the expected text.
  const std::string bw = "\"Black-and-white\"";
  const Case cases[] = {
      {1, 8, "Uncompressed", "Color-mapped", "256"},       {2, 24, "Uncompressed", "True-color", "16.7M"},
      {3, 8, "Uncompressed", bw, "256"},                   {9, 8, "Run-length encoded", "Color-mapped", "256"},
      {10, 32, "Run-length encoded", "True-color", "16.7M ?"}, {11, 16, "Run-length encoded", bw, "65536"},
  };
  TTGAFileFormatReader reader;
  for (const auto& c : cases) {
    TgaSpec s;
    s.imageType = c.type;
    s.depth = c.depth;
    s.width = 640;
    s.height = 480;
    TMemoryStream stream(Build(s));
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
    EXPECT_EQ(info.SubformatText, c.subformat) << int(c.type);
    EXPECT_EQ(info.ExtraText, c.extra) << int(c.type);
    EXPECT_EQ(info.ColorsText, c.colors) << int(c.type);
    EXPECT_EQ(info.BitsPerPixel, c.depth);
    EXPECT_EQ(info.Width, 640);
    EXPECT_EQ(info.Height, 480);
    EXPECT_EQ(info.ImageCount, 1);
  }
  // Type 4 is not one of the listed types, and GetInfo rejects it from the header alone.
  TgaSpec s;
  s.imageType = 4;
  TMemoryStream stream(Build(s));
  TFileInfo info;
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(stream, 0, info); }), "TGA: Invalid value for ImageType");
  // The default spec describes a 0 x 0 picture with no pixel bytes; the error comes from the
  // index, not from the size.
  TMemoryStream again(Build(TgaSpec{}));
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(again, 1, info); }), "TGA: Invalid value for Index");
}

// ------------------------------------------------------------------ writer

TEST(TgaWrite, TrueColorHeaderAndRowsBottomUp) {
  TTGAFileFormatWriter writer;
  // The red channel is x, the green channel is y and the blue channel is 200.
  auto g = MakeImage(2, 2, cr24Bit, pTrueColor, [](int x, int y) { return RGBOf(x, y, 200); });
  const Bytes out = Write(writer, *g);
  ASSERT_EQ(out.size(), 18u + 12u);
  const Bytes header(out.begin(), out.begin() + 18);
  // The expected header has no id, no map, type 2, width 2 and height 2 as little-endian words,
  // depth 24 and descriptor 0, which means bottom-up rows.
  const Bytes expected = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
  EXPECT_EQ(header, expected);
  // The first stored row is picture row y = 1, so pixel (0,1) is written as 200, 1, 0 and pixel
  // (1,1) as 200, 1, 1.
  const Bytes firstStored(out.begin() + 18, out.begin() + 24);  // bottom row, blue green red
  EXPECT_EQ(firstStored, (Bytes{200, 1, 0, 200, 1, 1}));
}

TEST(TgaWrite, ColorMappedRoundTrip) {
  TTGAFileFormatWriter writer;
  TTGAFileFormatReader reader;
  auto g = MakeImage(5, 3, cr8Bit, pSys16, [](int x, int y) { return static_cast<std::uint32_t>((x + 5 * y) % 16); });
  const Bytes out = Write(writer, *g);
  EXPECT_EQ(out[1], 1);   // colour-map type
  EXPECT_EQ(out[2], 1);   // colour-mapped, uncompressed
  // A 16-colour palette gives a 16-entry map of 24-bit entries, so the size is 18 + 48 map bytes +
  // 5 x 3 one-byte pixels.
  EXPECT_EQ(out[5] | (out[6] << 8), 16);
  EXPECT_EQ(out[7], 24);
  EXPECT_EQ(out[16], 8);
  EXPECT_EQ(out.size(), 18u + 3 * 16 + 15);
  auto back = Read(reader, out);
  EXPECT_TRUE(SamePixels(*g, *back));
  EXPECT_TRUE(SameColors(*g, *back));

  auto rgb = MakeImage(7, 4, cr24Bit, pTrueColor, [](int x, int y) { return RGBOf(x * 30, y * 60, x * y); });
  EXPECT_TRUE(SamePixels(*rgb, *Read(reader, Write(writer, *rgb))));
}

TEST(TgaWrite, RefusesWhatTheFormatCannotHold) {
  TTGAFileFormatWriter writer;
  // Only the 256-colour and true-colour resolutions can be written.
  EXPECT_EQ(writer.CanWriteResolutions, WrSet({wr256Colors, wrTrueColor}));
  auto bw = MakeImage(4, 1, cr1Bit, pBlackWhite, [](int, int) { return 0u; });
  TMemoryStream s;
  EXPECT_EQ(ErrorOf([&] { writer.Write(s, *bw); }), "TGA: Invalid color resolution");
  TPixelGraphic wide;
  // A width of 70000 does not fit the 16-bit width field, whose largest value is 65535.
  wide.SetSize(70000, 1, cr8Bit);
  EXPECT_EQ(ErrorOf([&] { writer.Write(s, wide); }), "TGA: Invalid value for Width");
}

// TGA has no signature: the registry picks its reader by the name alone.
TEST(TgaRegistry, ChosenByExtensionOnly) {
  TgaSpec s;
  s.width = s.height = 1;
  s.pixels = {1, 2, 3};
  const Bytes data = Build(s);
  // The extension is matched regardless of case and with or without a leading dot.
  for (const char* ext : {"tga", "TGA", ".tga"}) {
    TMemoryStream stream(data);
    TPixelGraphic g;
    g.LoadFromStreamExt(stream, ext, 0);
    EXPECT_EQ(g.Colors(0, 0), RGBOf(3, 2, 1)) << ext;
  }
  TMemoryStream stream(data);
  TPixelGraphic g;
  // Without a matching name the data is not recognised, even though it is a valid TGA file.
  EXPECT_EQ(ErrorOf([&] { g.LoadFromStreamExt(stream, "", 0); }), "Unknown file format");
  TMemoryStream named(data);
  EXPECT_EQ(ErrorOf([&] { g.LoadFromStreamExt(named, "bmp", 0); }), "Unknown file format");
}

TEST(TgaRegistry, SavingGrayWritesAColorMappedFile) {
  vt::TempDir dir;
  auto g = MakeImage(4, 4, cr8Bit, pGray256, [](int x, int y) { return static_cast<std::uint32_t>(x * 60 + y); });
  g->SaveColorResWarningAction = pgwaIgnore;
  const std::string file = dir.File("gray.tga");
  g->SaveToFile(file);
  TFileStream in(file, TFileMode::OpenRead);
  std::uint8_t header[18];
  in.ReadBuffer(header, 18);
  // A gray picture is saved as colour-map type 1 with image type 1, not as black-and-white type 3.
  EXPECT_EQ(header[1], 1);
  EXPECT_EQ(header[2], 1);
  TPixelGraphic back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.ColorResolution(), cr8Bit);
  // The palette read back has as many entries as the map length written in header bytes 5 and 6.
  EXPECT_EQ(back.PaletteCount(), header[5] | (header[6] << 8));
}

}  // namespace
