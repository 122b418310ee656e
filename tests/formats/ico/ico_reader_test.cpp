// ICO reader: sizes and bit depths, the mask as transparent white, refused
// entries and the information texts.
#include <gtest/gtest.h>

#include "ico_builder.h"
#include "formats/ico/pgico.h"

using namespace vt;

namespace {

// Builds a width by height icon with 2^bits grey-ramp colours and a seeded index pattern, with the
// mask set on two 3 x 3 corners and on the whole last column.
IcoImage MakeIcon(int w, int h, int bits, int seed = 0) {
  IcoImage img;
  img.width = w;
  img.height = h;
  img.bitCount = bits;
  img.palette = Ramp(1 << bits);
  img.indices = Pattern(w, h, 1 << bits, seed);
  img.mask.assign(static_cast<std::size_t>(w * h), 0);
  // Transparent corners and the last column, which lies in the padded part of a mask row.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x < 3 && y < 3) || (x >= w - 3 && y >= h - 3) || x == w - 1)
        img.mask[static_cast<std::size_t>(y * w + x)] = 1;
  return img;
}

// Returns the message of an EPixelGraphic thrown by the read, or an empty string when the read
// succeeds; other exceptions pass through.
std::string ReadIco(const Bytes& file, TPixelGraphic& g, int index = 0) {
  tIcoFileFormatReader reader;
  TMemoryStream stream(file);
  try {
    reader.Read(stream, g, index);
  } catch (const EPixelGraphic& e) {
    return e.what();
  }
  return "";
}

}  // namespace

// Each entry is read as entry 1 of two, and every pixel must be its palette colour, or white where
// the mask bit is set, with white as TransparentColor and no palette kept.
TEST(IcoReader, SizesAndDepthsWithTheMaskAsTransparentWhite) {
  struct Case {
    int w, h, bits;
  } cases[] = {{8, 8, 1},   {24, 24, 1},  {36, 20, 1}, {9, 13, 4},
               {32, 32, 4}, {16, 16, 8},  {33, 40, 8}, {64, 64, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bits);
    const IcoImage img = MakeIcon(c.w, c.h, c.bits);
    // A second entry before it, so that the offsets and index matter.
    const Bytes file = BuildIco({MakeIcon(16, 16, 4, 5), img});
    TPixelGraphic g;
    ASSERT_EQ(ReadIco(file, g, 1), "");
    ASSERT_EQ(g.Width(), c.w);
    ASSERT_EQ(g.Height(), c.h);
    EXPECT_EQ(g.ColorResolution(), cr24Bit);
    EXPECT_TRUE(g.Transparent);
    EXPECT_EQ(g.TransparentColor, RGBOf(255, 255, 255));
    EXPECT_EQ(g.PaletteCount(), 0);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * c.w + x);
        const TRGB want = img.mask[i] ? RGBOf(255, 255, 255) : img.palette[img.indices[i]];
        ASSERT_EQ(g.Pixels(x, y), want) << x << "," << y;
      }
  }
}

TEST(IcoReader, RefusedFilesAndEntries) {
  const Bytes two = BuildIco({MakeIcon(16, 16, 4), MakeIcon(32, 32, 8)});
  auto icon = [](auto change) {
    IcoImage img = MakeIcon(16, 16, 4);
    change(img);
    return BuildIco({img});
  };
  Bytes farOffset = BuildIco({MakeIcon(16, 16, 4)});
  // Offset 0xFFFFFFF0 plus the size wraps in 32 bits but not in 64.
  farOffset[6 + 12] = 0xF0;
  farOffset[6 + 13] = farOffset[6 + 14] = farOffset[6 + 15] = 0xFF;
  Bytes shortDirectory = two;
  // The header still claims two entries, but the cut leaves only 8 of the second entry's 16 bytes.
  shortDirectory.resize(6 + 16 + 8);

  struct Case {
    const char* name;
    Bytes file;
    int index;
    const char* message;
  } cases[] = {
      {"cursor file", BuildIco({MakeIcon(16, 16, 4)}, 2), 0, "Not an Icon file"},
      {"no entries", Bytes{0, 0, 1, 0, 0, 0, 0}, 0, "Not an Icon file"},
      {"entries cut off", shortDirectory, 0, "Not an Icon file"},
      {"entry beyond the file", farOffset, 0, "Not an Icon file"},
      {"index 2 of 2", two, 2, "Index out of bounds"},
      {"negative index", two, -1, "Index out of bounds"},
      {"128 pixels", icon([](IcoImage& i) { i.headerWidth = 128; }), 0, "Index out of bounds"},
      {"7 pixels", icon([](IcoImage& i) { i.headerWidth = 7; }), 0, "Index out of bounds"},
      {"24 bits", icon([](IcoImage& i) { i.headerBits = 24; }), 0, "Index out of bounds"},
      {"declared size too large", icon([](IcoImage& i) { i.resourceDelta = -4; }), 0, "Index out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelGraphic g;
    EXPECT_EQ(ReadIco(c.file, g, c.index), c.message);
  }
}

TEST(IcoReader, MaskRowsArePaddedToWholeWords) {
  // 36 pixels need 5 mask bytes a row, stored as 8; 36 div 8 = 4 bytes would
  // give a different entry size and misplace every mask row.
  const IcoImage img = MakeIcon(36, 8, 8);
  const Bytes file = BuildIco({img});
  // 6 header + 16 directory + 40 bitmap header + 1024 palette (256 × 4) + 36 bytes × 8 colour rows
  // + 8 padded mask bytes × 8 rows.
  ASSERT_EQ(file.size(), 6u + 16 + 40 + 1024 + 36 * 8 + 8 * 8);
  TPixelGraphic g;
  ASSERT_EQ(ReadIco(file, g), "");
  // Column 35 is the last column, whose mask bit lies in the fifth mask byte, so it must come out
  // white.
  EXPECT_EQ(g.Pixels(35, 4), RGBOf(255, 255, 255));
  EXPECT_EQ(g.Pixels(20, 4), img.palette[img.indices[4 * 36 + 20]]);
}

TEST(IcoReader, ContentTestAndInfoTexts) {
  tIcoFileFormatReader reader;
  const Bytes four = BuildIco({MakeIcon(16, 16, 4), MakeIcon(16, 16, 8), MakeIcon(32, 32, 4), MakeIcon(32, 32, 8)});
  // The content test gets the first 17 bytes only: the 6-byte header plus the first directory
  // entry and one byte more.
  EXPECT_TRUE(reader.IsFormat(four.data(), 17));
  const Bytes cursor = BuildIco({MakeIcon(16, 16, 4)}, 2);
  EXPECT_FALSE(reader.IsFormat(cursor.data(), 17));
  EXPECT_EQ(reader.Description, "Windows Icon");

  TMemoryStream stream(four);
  TFileInfo info;
  // For a file of several entries GetInfo reports the first entry's size and depth and puts the
  // ranges over all entries into ExtraText and SubformatText, leaving ColorsText empty; the stream
  // must be back at position 0 afterwards.
  reader.GetInfo(stream, 0, info);
  EXPECT_EQ(info.ImageCount, 4);
  EXPECT_EQ(info.Width, 16);
  EXPECT_EQ(info.Height, 16);
  EXPECT_EQ(info.BitsPerPixel, 4);
  EXPECT_EQ(info.ColorsText, "");
  EXPECT_EQ(info.ExtraText, "Colors 16..256");
  EXPECT_EQ(info.SubformatText, "Sizes 16..32");
  EXPECT_EQ(stream.Position(), 0);

  struct Single {
    int bits;
    const char* colours;
  } singles[] = {{1, "2"}, {4, "16"}, {8, "256"}};
  for (const Single& s : singles) {
    TMemoryStream one(BuildIco({MakeIcon(24, 24, s.bits)}));
    reader.GetInfo(one, 0, info);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.ColorsText, s.colours);
    EXPECT_EQ(info.ExtraText, "");
    EXPECT_EQ(info.Width, 24);
  }
  TMemoryStream cur(cursor);
  // Type 2 is refused by GetInfo as well as by the content test.
  EXPECT_THROW(reader.GetInfo(cur, 0, info), EPixelGraphic);
}
