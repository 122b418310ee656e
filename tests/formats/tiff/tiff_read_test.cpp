// TIFF reader: byte orders, every photometric, PackBits, strips, the
// directory chain, the strip-count warning and the error texts.
#include <gtest/gtest.h>

#include "formats/tiff/tiff.h"
#include "support/image_helpers.h"
#include "support/warning_recorder.h"
#include "tiff_builder.h"

using namespace vt;

namespace {

// One 2 x 2 layout for the parameterised test: the sample depths, the photometric code, the stored
// rows, an optional map and the resolution and colors the reader must produce.
struct PhotometricCase {
  const char* name;
  // One entry per sample, so the RGB cases have three entries and the CMYK and extra-sample cases
  // have four.
  std::vector<std::uint32_t> bits;
  // TIFF photometric codes as used below: 0 WhiteIsZero, 1 BlackIsZero, 2 RGB, 3 palette, 5 CMYK.
  std::uint32_t photometric;
  std::vector<Bytes> rows;  // 2 x 2 image, stored rows
  // When empty, no ColorMap tag (320) is written. Otherwise it holds 16-bit values: all reds, then
  // all greens, then all blues.
  std::vector<std::uint32_t> colorMap;
  TColorResolution resolution;
  std::vector<TRGB> colors;  // (0,0) (1,0) (0,1) (1,1)
};

// Builds an 8-bit palette map of 3 x 256 entries with red = i, green = 255 - i and blue = i / 2.
// For index 128 this gives (128, 127, 64), and for 255 it gives (255, 0, 127), as the Palette8
// case expects.
std::vector<std::uint32_t> Map8() {
  std::vector<std::uint32_t> m(768);
  for (int i = 0; i < 256; ++i) {
    // The expected colors hold only i. With 0xFF in the low byte, index 0 stored as 0x00FF must
    // still read as 0, so the reader has to take the high byte alone.
    m[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i << 8 | 0xFF);  // low bytes are dropped
    m[static_cast<std::size_t>(256 + i)] = static_cast<std::uint32_t>((255 - i) << 8);
    // The 0x80 low byte is likewise ignored: blue for index 255 is 127, not 128.
    m[static_cast<std::size_t>(512 + i)] = static_cast<std::uint32_t>((i / 2) << 8 | 0x80);
  }
  return m;
}

// Shorthand for a gray color with equal red, green and blue.
TRGB Gray(unsigned v) { return RGBOf(v, v, v); }

// Two entries, (0x10, 0x20, 0x30) and (0xF0, 0xE0, 0xD0), as 16-bit thirds.
const std::vector<std::uint32_t> kMap2 = {0x1000, 0xF000, 0x2000, 0xE000, 0x3000, 0xD000};

// Worked values. Gray4 scales nibbles by 17, so 0xA5 gives 10 * 17 = 170 and 5 * 17 = 85. Bilevel
// reads the top bit first, so 0x80 is white then black under BlackIsZero. A palette without a map
// behaves like BlackIsZero. CMYK takes 255 minus the ink minus K, floored at zero: (10, 20, 30,
// 40) gives 205, 195, 185, and (200, 0, 0, 100) gives 0 red. The fourth RGB sample is skipped.
const PhotometricCase kPhotometricCases[] = {
    {"Gray8", {8}, 1, {{0, 100}, {200, 255}}, {}, cr8Bit, {Gray(0), Gray(100), Gray(200), Gray(255)}},
    {"Gray8WhiteIsZero", {8}, 0, {{0, 100}, {200, 255}}, {}, cr8Bit, {Gray(255), Gray(155), Gray(55), Gray(0)}},
    {"Bilevel", {1}, 1, {{0x80}, {0x40}}, {}, cr1Bit, {Gray(255), Gray(0), Gray(0), Gray(255)}},
    {"BilevelWhiteIsZero", {1}, 0, {{0x80}, {0x40}}, {}, cr1Bit, {Gray(0), Gray(255), Gray(255), Gray(0)}},
    {"BilevelPalette", {1}, 3, {{0x80}, {0x40}}, {}, cr1Bit, {Gray(255), Gray(0), Gray(0), Gray(255)}},
    {"BilevelPaletteWithMap", {1}, 3, {{0x80}, {0x40}}, kMap2, cr1Bit,
     {RGBOf(0xF0, 0xE0, 0xD0), RGBOf(0x10, 0x20, 0x30), RGBOf(0x10, 0x20, 0x30), RGBOf(0xF0, 0xE0, 0xD0)}},
    {"Gray4", {4}, 1, {{0x0F}, {0xA5}}, {}, cr4Bit, {Gray(0), Gray(255), Gray(170), Gray(85)}},
    {"Gray4WhiteIsZero", {4}, 0, {{0x0F}, {0xA5}}, {}, cr4Bit, {Gray(255), Gray(0), Gray(85), Gray(170)}},
    {"Palette8", {8}, 3, {{0, 1}, {128, 255}}, Map8(), cr8Bit,
     {RGBOf(0, 255, 0), RGBOf(1, 254, 0), RGBOf(128, 127, 64), RGBOf(255, 0, 127)}},
    {"Palette4", {4}, 3, {{0x01}, {0x23}}, std::vector<std::uint32_t>(48, 0x4000), cr4Bit,
     {Gray(64), Gray(64), Gray(64), Gray(64)}},
    {"Rgb", {8, 8, 8}, 2, {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 250, 251, 252}}, {}, cr24Bit,
     {RGBOf(1, 2, 3), RGBOf(4, 5, 6), RGBOf(7, 8, 9), RGBOf(250, 251, 252)}},
    {"RgbExtraSample", {8, 8, 8, 8}, 2, {{1, 2, 3, 0, 4, 5, 6, 99}, {7, 8, 9, 255, 10, 11, 12, 1}}, {}, cr24Bit,
     {RGBOf(1, 2, 3), RGBOf(4, 5, 6), RGBOf(7, 8, 9), RGBOf(10, 11, 12)}},
    {"Cmyk", {8, 8, 8, 8}, 5, {{0, 255, 255, 0, 10, 20, 30, 40}, {200, 0, 0, 100, 0, 0, 0, 255}}, {}, cr24Bit,
     {RGBOf(255, 0, 0), RGBOf(205, 195, 185), RGBOf(0, 155, 155), RGBOf(0, 0, 0)}},
};

// Value-parameterised fixture over kPhotometricCases. It holds no state of its own.
class TiffPhotometric : public ::testing::TestWithParam<PhotometricCase> {};

// Each layout in both byte orders, uncompressed and PackBits, one strip or a
// strip per row.
TEST_P(TiffPhotometric, DecodesInEveryVariant) {
  // The same case is rebuilt as eight files below, and one reader object decodes them all in turn.
  const PhotometricCase& c = GetParam();
  TTIFFileFormatReader reader;
  for (bool motorola : {false, true})
    for (std::uint32_t compression : {1u, 32773u})
      for (std::uint32_t rowsPerStrip : {0u, 1u}) {
        // Names the failing variant in the output, since all eight share one test name.
        SCOPED_TRACE(testing::Message() << "motorola " << motorola << " compression " << compression
                                        << " rows per strip " << rowsPerStrip);
        // The ColorMap tag is type 3 (16-bit); it is appended only for cases that carry a map.
        auto tags = BasicTags(2, 2, c.bits, c.photometric, compression, rowsPerStrip);
        if (!c.colorMap.empty()) tags.push_back({320, 3, c.colorMap});
        std::vector<Bytes> strips;
        for (const Bytes& row : c.rows) {
          // Each row is PackBits-encoded on its own, so no run crosses a row boundary. Joined rows
          // therefore stay decodable row by row.
          const Bytes stored = compression == 1 ? row : LiteralPackBits(row);
          if (rowsPerStrip == 1 || strips.empty())
            strips.push_back(stored);
          else
            strips[0].insert(strips[0].end(), stored.begin(), stored.end());
        }
        const Bytes file = TiffBuilder(motorola).Build({TiffImage{tags, strips, 4, true}});
        auto g = Read(reader, file);
        // Asserted first: if the resolution is wrong, the per-pixel colors below are meaningless.
        ASSERT_EQ(g->ColorResolution(), c.resolution);
        for (int i = 0; i < 4; ++i)
          EXPECT_EQ(g->Colors(i % 2, i / 2), c.colors[static_cast<std::size_t>(i)]) << "pixel " << i;
        // Palette identities are checked only where the layout fixes them: bilevel without a map,
        // and gray (photometric 0 or 1) at 8 or 4 bits.
        if (c.resolution == cr1Bit && c.colorMap.empty()) EXPECT_EQ(g->PaletteIdent(), pBlackWhite);
        if (c.photometric < 2 && c.resolution == cr8Bit) EXPECT_EQ(g->PaletteIdent(), pGray256);
        if (c.photometric < 2 && c.resolution == cr4Bit) EXPECT_EQ(g->PaletteIdent(), pGray16);
      }
}

// Uses each case's name as the test name, so a failure reports, for example, Cmyk instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Layouts, TiffPhotometric, ::testing::ValuesIn(kPhotometricCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A map larger than the pixels can address keeps 2^bits entries; its thirds
// are still the map's thirds.
TEST(TiffRead, ColorMapKeepsAtMostTwoToTheBitsEntries) {
  TTIFFileFormatReader reader;
  // Red equals the index, green is 0x11 and blue is 0x22 in every one of the 256 entries.
  std::vector<std::uint32_t> map(768);
  for (int i = 0; i < 256; ++i) {
    map[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(i) << 8;
    map[static_cast<std::size_t>(256 + i)] = 0x1100;
    map[static_cast<std::size_t>(512 + i)] = 0x2200;
  }
  auto tags = BasicTags(2, 1, {4}, 3);
  tags.push_back({320, 3, map});
  // Big-endian 2 x 1 at 4 bits: the byte 0x0F gives index 0 and then index 15. Green and blue come
  // from offsets 256 and 512 of the 768-entry map, not from 16 and 32. Reading 0x11 and 0x22 for
  // both pixels shows this.
  auto g = Read(reader, TiffBuilder(true).Single(tags, {0x0F}));
  ASSERT_EQ(g->PaletteCount(), 16);
  EXPECT_EQ(g->Colors(0, 0), RGBOf(0, 0x11, 0x22));
  EXPECT_EQ(g->Colors(1, 0), RGBOf(15, 0x11, 0x22));
}

// SamplesPerPixel, BitsPerSample and Compression may be left out: they are
// then 1, 1 and 1 (uncompressed), as gray, palette and bilevel files written
// by other programs rely on.
TEST(TiffRead, MissingTagsTakeTheBaselineDefaults) {
  TTIFFileFormatReader reader;
  // Each case removes tags from BasicTags by number: 277 SamplesPerPixel, 258 BitsPerSample, 259
  // Compression.
  struct Case {
    const char* name;
    std::vector<TiffTag> tags;
    Bytes strip;
    TColorResolution resolution;
    std::vector<TRGB> colors;
  };
  // Under photometric 0 (WhiteIsZero), the default single bit turns 0x40 into white then black.
  // Under photometric 1 the same byte reads the other way round.
  const Case cases[] = {
      {"no SamplesPerPixel", Without(BasicTags(2, 1, {8}, 1), 277), {7, 200}, cr8Bit, {Gray(7), Gray(200)}},
      {"no Compression", Without(BasicTags(2, 1, {8}, 1), 259), {7, 200}, cr8Bit, {Gray(7), Gray(200)}},
      {"no BitsPerSample", Without(Without(BasicTags(2, 1, {1}, 1), 258), 277), {0x40}, cr1Bit, {Gray(0), Gray(255)}},
      {"bilevel with none of them", Without(Without(Without(BasicTags(2, 1, {1}, 0), 258), 259), 277), {0x40},
       cr1Bit, {Gray(255), Gray(0)}},
      {"palette without SamplesPerPixel", With(Without(BasicTags(2, 1, {8}, 3), 277), {320, 3, Map8()}), {0, 255},
       cr8Bit, {RGBOf(0, 255, 0), RGBOf(255, 0, 127)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Read decodes from Bytes, while GetInfo needs a stream. A fresh stream over an identical file
    // is built for the second call.
    auto g = Read(reader, TiffBuilder().Single(c.tags, c.strip));
    ASSERT_EQ(g->ColorResolution(), c.resolution);
    for (int x = 0; x < 2; ++x) EXPECT_EQ(g->Colors(x, 0), c.colors[static_cast<std::size_t>(x)]) << x;
    TMemoryStream s(TiffBuilder().Single(c.tags, c.strip));
    TFileInfo info;
    reader.GetInfo(s, 0, info);
    EXPECT_EQ(info.BitsPerPixel, c.resolution == cr1Bit ? 1 : 8);
    EXPECT_EQ(info.SubformatText.substr(0, 11), "I, Uncompr.");
  }
}

// Predictor 2 stores each 8-bit sample as the difference to the same sample
// of the pixel before it; it is undone, uncompressed and with PackBits.
TEST(TiffRead, HorizontalPredictorIsUndoneForEightBitSamples) {
  TTIFFileFormatReader reader;
  for (std::uint32_t compression : {1u, 32773u}) {
    SCOPED_TRACE(compression);
    // Encodes the row as it is or as PackBits, depending on the compression under test.
    auto pack = [&](const Bytes& row) { return compression == 1 ? row : LiteralPackBits(row); };
    auto gray = With(BasicTags(3, 1, {8}, 1, compression), {317, 3, {2}});
    // Differences add modulo 256: 100, then 100 + 10 = 110, then 110 + 0xFB = 361, which wraps to
    // 105.
    auto g = Read(reader, TiffBuilder().Single(gray, pack({100, 10, 0xFB})));  // 100, 110, 105
    EXPECT_EQ(g->Colors(2, 0), Gray(105));
    EXPECT_EQ(g->Colors(1, 0), Gray(110));
    auto rgb = With(BasicTags(2, 1, {8, 8, 8}, 2, compression), {317, 3, {2}});
    // Per sample, the second pixel is 10 + 1 = 11, 20 + 0xFF = 275, which wraps to 19, and 30 +
    // 250 = 280, which wraps to 24.
    g = Read(reader, TiffBuilder().Single(rgb, pack({10, 20, 30, 1, 0xFF, 250})));
    EXPECT_EQ(g->Colors(0, 0), RGBOf(10, 20, 30));
    EXPECT_EQ(g->Colors(1, 0), RGBOf(11, 19, 24));
  }
}

TEST(TiffRead, PackBitsRunsAndNoOps) {
  TTIFFileFormatReader reader;
  // Row 0: repeat 3 x 7, a no-op, literal 1 2 3. Row 1: repeat 6 x 9.
  const Bytes strip = {0xFE, 7, 0x80, 0x02, 1, 2, 3, 0xFB, 9};
  auto g = Read(reader, TiffBuilder().Single(BasicTags(6, 2, {8}, 1, 32773), strip));
  const std::uint32_t expected[2][6] = {{7, 7, 7, 1, 2, 3}, {9, 9, 9, 9, 9, 9}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(g->Pixels(x, y), expected[y][x]);
}

// The rows are 3 bytes wide. A run that would write past the end of its row raises, and the
// message names the 0-based row.
TEST(TiffRead, PackBitsRunBeyondTheRow) {
  TTIFFileFormatReader reader;
  struct Case {
    Bytes strip;
    std::string message;
  };
  const Case cases[] = {
      {{0xFD, 9}, "TIFF (PackBits): Invalid count of bytes in row 0"},      // repeat of 4 into 3 bytes
      {{0x03, 1, 2, 3, 4}, "TIFF (PackBits): Invalid count of bytes in row 0"},  // literal of 4
      {{0xFE, 1, 0xFD, 2}, "TIFF (PackBits): Invalid count of bytes in row 1"},  // row 0 fine, row 1 too long
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorOf([&] { Read(reader, TiffBuilder().Single(BasicTags(3, 2, {8}, 1, 32773), c.strip)); }),
              c.message);
}

TEST(TiffRead, ShortStripOffsetsInTheValueField) {
  TTIFFileFormatReader reader;
  // Two one-row strips with their offsets written as TIFF type 3 (16-bit), so both fit in the
  // entry's four-byte value field instead of pointing elsewhere.
  TiffImage image{BasicTags(1, 2, {8}, 1, 1, 1), {{11}, {22}}, 3, true};
  const Bytes file = TiffBuilder().Build({image});
  auto g = Read(reader, file);
  EXPECT_EQ(g->Pixels(0, 0), 11u);
  EXPECT_EQ(g->Pixels(0, 1), 22u);
}

// ------------------------------------------------------- strip count check

struct WarningCase {
  const char* name;
  TPGWarningAction action;
  TWarningAnswer answer;
  bool loads;
  int boxes;
};

TEST(TiffRead, StripCountWarningFollowsTheReadWarningAction) {
  const std::string text = "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip";
  // Three rows in one strip, but RowsPerStrip says 1.
  const Bytes file = TiffBuilder().Single(BasicTags(1, 3, {8}, 1, 1, 1), {5, 6, 7});
  // pgwaIgnore loads silently and pgwaRaise fails silently. pgwaOKBox shows an OK-only box and
  // then still raises. pgwaOKCancelBox loads on OK and raises on Cancel.
  const WarningCase cases[] = {
      {"Ignore", pgwaIgnore, TWarningAnswer::OK, true, 0},
      {"OKBoxRaisesAfterTheBox", pgwaOKBox, TWarningAnswer::OK, false, 1},
      {"OKCancelOK", pgwaOKCancelBox, TWarningAnswer::OK, true, 1},
      {"OKCancelCancel", pgwaOKCancelBox, TWarningAnswer::Cancel, false, 1},
      {"Raise", pgwaRaise, TWarningAnswer::OK, false, 0},
  };
  TTIFFileFormatReader reader;
  for (const auto& c : cases) {
    // Collects the boxes the reader shows during this case and answers each with c.answer.
    TWarningRecorder recorder(c.answer);
    std::unique_ptr<TPixelGraphic> g;
    const std::string error = ErrorOf([&] { g = Read(reader, file, 0, c.action); });
    EXPECT_EQ(static_cast<int>(recorder.boxes.size()), c.boxes) << c.name;
    for (const auto& box : recorder.boxes) {
      EXPECT_EQ(box.caption, "TIFF-Warning");
      EXPECT_EQ(box.text, text);
      EXPECT_EQ(box.buttons, c.action == pgwaOKBox ? TWarningButtons::OK : TWarningButtons::OKCancel);
    }
    if (c.loads) {
      EXPECT_EQ(error, "") << c.name;
      ASSERT_TRUE(g) << c.name;
      // Row 2 holds 7, so a load that continues past the warning reads all three rows from the
      // single strip.
      EXPECT_EQ(g->Pixels(0, 2), 7u) << c.name;
    } else {
      EXPECT_EQ(error, text) << c.name;
    }
  }
}

TEST(TiffRead, StripCountCases) {
  TTIFFileFormatReader reader;
  const std::string mismatch = "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip";
  // Two strips for three rows at one row per strip: always an error.
  TiffImage two{BasicTags(1, 3, {8}, 1, 1, 1), {{1}, {2}}};
  // Fewer strips than rows need is refused even under pgwaIgnore. This differs from the
  // single-strip case above, where the same count mismatch only warns.
  EXPECT_EQ(ErrorOf([&] { Read(reader, TiffBuilder().Build({two}), 0, pgwaIgnore); }), mismatch);
  // RowsPerStrip 2^32 - 1 means one strip for all rows, no warning.
  const Bytes all = TiffBuilder().Single(BasicTags(1, 3, {8}, 1, 1, 0xFFFFFFFF), {1, 2, 3});
  EXPECT_EQ(Read(reader, all, 0, pgwaRaise)->Pixels(0, 2), 3u);
  // No RowsPerStrip: one strip holds every row; several strips are refused.
  EXPECT_EQ(Read(reader, TiffBuilder().Single(BasicTags(1, 2, {8}, 1), {1, 2}), 0, pgwaRaise)->Pixels(0, 1), 2u);
  TiffImage noRows{BasicTags(1, 2, {8}, 1), {{1}, {2}}};
  // Read is called here without an explicit warning action.
  EXPECT_EQ(ErrorOf([&] { Read(reader, TiffBuilder().Build({noRows})); }), "TIFF: Invalid RowsPerStrip");
}

// ------------------------------------------------------------ image chain

std::vector<TiffImage> ThreeImages() {
  std::vector<TiffImage> images;
  for (std::uint32_t i = 1; i <= 3; ++i)
    images.push_back({BasicTags(i, 1, {8}, 1), {Bytes(i, static_cast<std::uint8_t>(10 * i))}});
  return images;
}

TEST(TiffRead, DirectoryChainWithAndWithoutCounting) {
  TTIFFileFormatReader reader;
  for (bool motorola : {false, true}) {
    // Runs in both byte orders, since the next-directory offsets are stored in the file's order.
    const Bytes file = TiffBuilder(motorola).Build(ThreeImages());
    {
      // With counting on, GetInfo walks the whole chain. Width reports the image at the requested
      // index, which is 3 for index 2.
      OptionGuard<bool> count(TIFFCountImages, true);
      TMemoryStream s(file);
      TFileInfo info;
      reader.GetInfo(s, 2, info);
      EXPECT_EQ(info.ImageCount, 3);
      EXPECT_EQ(info.Width, 3);
      auto third = Read(reader, file, 2);
      EXPECT_EQ(third->Width(), 3);
      EXPECT_EQ(third->Pixels(2, 0), 30u);
      EXPECT_EQ(ErrorOf([&] { Read(reader, file, 3); }), "TIFF: Index invalid");
      // The guards restore their options at the closing brace, so the checks after it run with
      // counting off.
      OptionGuard<std::int32_t> max(TIFFMaxImages, 2);  // more than the maximum: broken, one image
      TMemoryStream again(file);
      reader.GetInfo(again, 0, info);
      EXPECT_EQ(info.ImageCount, 1);
      EXPECT_EQ(ErrorOf([&] { Read(reader, file, 1); }), "TIFF: Index invalid");
    }
    TMemoryStream s(file);
    TFileInfo info;
    // With counting off, only the first directory is reported, and any later index is refused.
    reader.GetInfo(s, 0, info);
    EXPECT_EQ(info.ImageCount, 1);
    EXPECT_EQ(info.Width, 1);
    EXPECT_EQ(ErrorOf([&] { Read(reader, file, 1); }), "TIFF: Index invalid");
  }
}

TEST(TiffRead, BrokenChainsCountAsOneImage) {
  TTIFFileFormatReader reader;
  OptionGuard<bool> count(TIFFCountImages, true);
  TiffBuilder builder;
  const Bytes single = builder.Single(BasicTags(1, 1, {8}, 1), {42});
  // Reads the first directory's offset from header bytes 4 and 5, little-endian. The default
  // builder writes II.
  const std::size_t ifd = single[4] | (single[5] << 8);
  // The next-directory field follows the 2-byte entry count and 12 bytes per entry.
  const std::size_t nextField = ifd + 2 + 12 * (single[ifd] | (single[ifd + 1] << 8));
  struct Case {
    const char* name;
    std::uint32_t next;
  };
  // Loop points the chain back at its own directory, and BeyondEnd points far past the file.
  // LastByte is computed per file as its final byte, so a directory read there runs off the end.
  const Case cases[] = {{"Loop", static_cast<std::uint32_t>(ifd)}, {"BeyondEnd", 0x7FFFFFF0}, {"LastByte", 0}};
  for (const auto& c : cases) {
    Bytes file = single;
    builder.Patch32(file, nextField, std::string(c.name) == "LastByte" ? static_cast<std::uint32_t>(file.size() - 1) : c.next);
    TMemoryStream s(file);
    TFileInfo info;
    reader.GetInfo(s, 0, info);
    EXPECT_EQ(info.ImageCount, 1) << c.name;
    // Despite the bad link, the first image still decodes.
    EXPECT_EQ(Read(reader, file)->Pixels(0, 0), 42u) << c.name;
  }
}

// ------------------------------------------------------------ error texts

struct ErrorCase {
  const char* name;
  // Built afresh for each test run from the lambda.
  std::function<Bytes()> file;
  std::string message;
  bool afterSizing = false;  // the strips are read, and fail, once the picture is sized
};

// Writes the tags with a single one-byte strip.
Bytes Gray1x1(std::vector<TiffTag> tags) { return TiffBuilder().Single(tags, {1}); }

// A little-endian file whose only strip is the last thing in it.
Bytes StripAtTheEnd(std::vector<TiffTag> tags, const Bytes& strip) {
  // One StripOffsets entry of type 4 (32-bit) is appended. Its value fits in the entry, so it can
  // be rewritten in place.
  tags.push_back({273, 4, {0}});
  Bytes file = TiffBuilder().Single(tags, {});
  const std::size_t ifd = file[4] | (file[5] << 8);
  const std::size_t n = file[ifd] | (file[ifd + 1] << 8);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t e = ifd + 2 + 12 * i;
    // In a 12-byte entry, the tag takes 2 bytes, the type 2 and the count 4, so the value field
    // starts at e + 8. It is set to the current file size, where the strip is about to be
    // appended.
    if ((file[e] | (file[e + 1] << 8)) == 273) TiffBuilder().Patch32(file, e + 8, static_cast<std::uint32_t>(file.size()));
  }
  file.insert(file.end(), strip.begin(), strip.end());
  return file;
}

// Worked cases. DirectoryPastTheEnd puts 0x10 in header byte 6, so the offset is at least
// 0x100000. StripCut gives 2 bytes for a 4-byte row, and PackBitsCut's 0xFD lacks the byte it
// repeats. HugeImage, at 70000 x 70000, fails allocation. At 30000 x 30000 the picture can be
// allocated, but the one-byte file cannot fill it. A width of 0x80000000 does not fit a signed
// 32-bit int.
const ErrorCase kErrorCases[] = {
    {"BadOrderMark", [] { Bytes b = Gray1x1(BasicTags(1, 1, {8}, 1)); b[0] = 'X'; return b; }, "TIFF: Not a TIF file"},
    {"MixedOrderMark", [] { Bytes b = Gray1x1(BasicTags(1, 1, {8}, 1)); b[1] = 'M'; return b; }, "TIFF: Not a TIF file"},
    {"BadMagic", [] { Bytes b = Gray1x1(BasicTags(1, 1, {8}, 1)); b[2] = 43; return b; }, "TIFF: Not a TIF file"},
    {"TooShort", [] { return Bytes{'I', 'I', 42}; }, "TIFF: Not a TIF file"},
    {"RationalWidth", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {256, 5, {1, 1}})); },
     "TIFF: Unsupported field Type: 5"},
    {"AsciiCompression", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {259, 2, {1}})); },
     "TIFF: Unsupported field Type: 2"},
    {"Planar", [] { return Gray1x1(With(BasicTags(1, 1, {8, 8, 8}, 2), {284, 3, {2}})); },
     "TIFF: PlanarConfiguration invalid"},
    {"TwoSamples", [] { return Gray1x1(BasicTags(1, 1, {8, 8}, 1)); }, "TIFF: Invalid SamplesPerPixel"},
    {"SixteenBitGray", [] { return Gray1x1(BasicTags(1, 1, {16}, 1)); }, "TIFF: Invalid SamplesPerPixel"},
    {"TwoBitGray", [] { return Gray1x1(BasicTags(1, 1, {2}, 1)); }, "TIFF: Invalid SamplesPerPixel"},
    {"RgbAsGray", [] { return Gray1x1(BasicTags(1, 1, {8, 8, 8}, 1)); }, "TIFF: Invalid SamplesPerPixel"},
    {"GrayAsRgb", [] { return Gray1x1(BasicTags(1, 1, {8}, 2)); }, "TIFF: Invalid SamplesPerPixel"},
    {"CmykThreeSamples", [] { return Gray1x1(BasicTags(1, 1, {8, 8, 8}, 5)); }, "TIFF: Invalid SamplesPerPixel"},
    {"YCbCr", [] { return Gray1x1(BasicTags(1, 1, {8, 8, 8}, 6, 6)); }, "TIFF: Invalid SamplesPerPixel"},
    {"BitsCountShort",
     [] { return Gray1x1(With(BasicTags(1, 1, {8, 8, 8}, 2), {258, 3, {8}})); },
     "TIFF: Invalid count of SamplesPerPixel"},
    {"CCITT", [] { return Gray1x1(BasicTags(1, 1, {1}, 0, 2)); }, "TIFF: Unsupported compression CCITT 1D"},
    {"Group3", [] { return Gray1x1(BasicTags(1, 1, {1}, 0, 3)); }, "TIFF: Unsupported compression Group 3 Fax"},
    {"Group4", [] { return Gray1x1(BasicTags(1, 1, {1}, 0, 4)); }, "TIFF: Unsupported compression Group 4 Fax"},
    {"LZW", [] { return Gray1x1(BasicTags(1, 1, {8, 8, 8}, 2, 5)); }, "TIFF: Unsupported compression LZW"},
    {"JPEG", [] { return Gray1x1(BasicTags(1, 1, {8}, 1, 6)); }, "TIFF: Unsupported compression JPEG"},
    {"Deflate", [] { return Gray1x1(BasicTags(1, 1, {8}, 1, 8)); }, "TIFF: Unsupported compression 8"},
    {"CompressionZero", [] { return Gray1x1(BasicTags(1, 1, {8}, 1, 0)); }, "TIFF: Unsupported compression 0"},
    {"FloatingPointPredictor", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {317, 3, {3}})); },
     "TIFF: Unsupported predictor 3"},
    {"PredictorOnFourBits", [] { return Gray1x1(With(BasicTags(2, 1, {4}, 1), {317, 3, {2}})); },
     "TIFF: Unsupported predictor 2"},
    {"PredictorAsRational", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {317, 5, {2, 1}})); },
     "TIFF: Unsupported field Type: 5"},
    {"OffsetsPastTheEnd", [] { return Gray1x1(With(BasicTags(1, 3, {8}, 1, 1, 1), {273, 4, {0x7FFFFFF0}, 3})); },
     "TIFF: Unexpected end of file"},
    // A billion offsets for one row: refused by the count, never read.
    {"BillionOffsets", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1, 1, 1), {273, 4, {8, 8}, 1000000000})); },
     "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip"},
    {"ColorMapPastTheEnd", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 3), {320, 3, {0x7FFFFFF0}, 768})); },
     "TIFF: Unexpected end of file"},
    {"RationalOffsets", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {273, 5, {8, 1}})); },
     "TIFF: Unsupported field Type: 5"},
    {"DirectoryPastTheEnd", [] { Bytes b = Gray1x1(BasicTags(1, 1, {8}, 1)); b[4] = 0xF0; b[6] = 0x10; return b; },
     "TIFF: Unexpected end of file"},
    {"StripPastTheEnd", [] { return Gray1x1(With(BasicTags(1, 1, {8}, 1), {273, 4, {0x100000}})); },
     "TIFF: Unexpected end of file", true},
    {"StripCut", [] { return StripAtTheEnd(BasicTags(4, 1, {8}, 1), {1, 2}); }, "TIFF: Unexpected end of file", true},
    {"PackBitsCut", [] { return StripAtTheEnd(BasicTags(4, 1, {8}, 1, 32773), {0xFD}); }, "TIFF: Unexpected end of file",
     true},
    {"HugeImage", [] { return Gray1x1(BasicTags(70000, 70000, {8}, 1, 1, 0xFFFFFFFF)); },
     "TIFF: CreateDIBSection failed"},
    {"RowsTheFileCannotHold", [] { return Gray1x1(BasicTags(30000, 30000, {8}, 1, 1, 0xFFFFFFFF)); },
     "TIFF: Unexpected end of file"},
    {"PackBitsRowsTheFileCannotHold", [] { return Gray1x1(BasicTags(30000, 30000, {8}, 1, 32773, 0xFFFFFFFF)); },
     "TIFF: Unexpected end of file"},
    {"WidthBeyondInt", [] { return Gray1x1(BasicTags(0x80000000u, 1, {8}, 1)); }, "TIFF: Invalid value for ImageWidth"},
};

// Value-parameterised fixture over kErrorCases. Each case is named after its entry.
class TiffError : public ::testing::TestWithParam<ErrorCase> {};

// Every refusal comes before the picture is allocated.
TEST_P(TiffError, RaisesText) {
  TTIFFileFormatReader reader;
  TMemoryStream stream(GetParam().file());
  TPixelGraphic g;
  // Ignoring warnings means only real refusals raise. BillionOffsets still fails, because too many
  // offsets is an error and not a warning.
  g.ReadWarningAction = pgwaIgnore;
  try {
    reader.Read(stream, g, 0);
    FAIL() << "no exception";
  } catch (const EPGTIFFileFormatReader& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
  // Cases marked afterSizing fail while reading strips, so their picture may already have a size.
  if (!GetParam().afterSizing) EXPECT_TRUE(g.Empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, TiffError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A size of zero in either direction gives an empty picture at once, however
// large the other one is.
TEST(TiffRead, EmptySizesReadNothing) {
  TTIFFileFormatReader reader;
  for (auto [w, h] : {std::pair{0u, 0x60000000u}, std::pair{0x47000000u, 0u}}) {
    // CMYK at 32 bits with one strip. The nonzero dimension is far too large to allocate, so the
    // only way to pass is to stop on the zero.
    auto tags = BasicTags(w, h, {8, 8, 8, 8}, 5, 1, 0xFFFFFFFF);
    auto g = Read(reader, TiffBuilder().Single(tags, {1, 2, 3, 4}), 0, pgwaIgnore);
    EXPECT_TRUE(g->Empty());
  }
}

// The reader recognises a TIFF from its first four bytes alone.
TEST(TiffRead, IsFormat) {
  TTIFFileFormatReader reader;
  const std::uint8_t ii[] = {'I', 'I', 42, 0}, mm[] = {'M', 'M', 0, 42}, iiBig[] = {'I', 'I', 43, 0},
                     mixed[] = {'I', 'I', 0, 42};
  // Both order marks are accepted when followed by 42 in their own byte order. 43, a big-endian 42
  // after II, and fewer than 4 bytes are all refused.
  EXPECT_TRUE(reader.IsFormat(ii, 4));
  EXPECT_TRUE(reader.IsFormat(mm, 4));
  EXPECT_FALSE(reader.IsFormat(iiBig, 4));
  EXPECT_FALSE(reader.IsFormat(mixed, 4));
  EXPECT_FALSE(reader.IsFormat(ii, 3));
  EXPECT_TRUE(reader.DetectsContent);
}

// ---------------------------------------------------------------- GetInfo

TEST(TiffRead, GetInfoTable) {
  struct Case {
    bool motorola;
    std::vector<std::uint32_t> bits;
    std::uint32_t photometric, compression;
    std::string subformat, extra, colors;
  };
  // SubformatText is the order letter, the compression name and the photometric name. Compression
  // 8 has no name and leaves the middle empty. ColorsText follows the total bits: 24 or 32 give
  // 16.7 M, 16 gives 65536, and 1 gives 2.
  const Case cases[] = {
      {false, {8, 8, 8}, 2, 5, "I, LZW, RGB", "(Unsupported compression)", "16.7 M"},
      {true, {8}, 3, 32773, "M, PackBits, RGB Palette", "", "256"},
      {false, {4}, 0, 1, "I, Uncompr., WhiteIsZero", "", "16"},
      {true, {1}, 1, 4, "M, Group 4 F., BlackIsZero", "(Unsupported compression)", "2"},
      {false, {1}, 0, 3, "I, Group 3 F., WhiteIsZero", "(Unsupported compression)", "2"},
      {false, {1}, 0, 2, "I, CCITT 1D, WhiteIsZero", "(Unsupported compression)", "2"},
      {false, {8, 8, 8, 8}, 5, 6, "I, JPEG, CMYK", "(Unsupported compression)", "16.7 M"},
      {false, {16}, 1, 8, "I, , BlackIsZero", "", "65536"},
  };
  TTIFFileFormatReader reader;
  for (const auto& c : cases) {
    TMemoryStream s(TiffBuilder(c.motorola).Single(BasicTags(33, 44, c.bits, c.photometric, c.compression), {0}));
    TFileInfo info;
    reader.GetInfo(s, 0, info);
    EXPECT_EQ(info.SubformatText, c.subformat);
    EXPECT_EQ(info.ExtraText, c.extra) << c.subformat;
    EXPECT_EQ(info.ColorsText, c.colors) << c.subformat;
    EXPECT_EQ(info.Width, 33);
    EXPECT_EQ(info.Height, 44);
    EXPECT_EQ(info.ImageCount, 1);
  }
  TMemoryStream s(TiffBuilder().Single(BasicTags(1, 1, {8, 8, 8}, 6), {0}));
  TFileInfo info;
  // Photometric 6 is refused by GetInfo itself, not just by Read.
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(s, 0, info); }), "TIFF: Unsupported photometric interpretation 6");
}

// Progress fires once per row, starting at step 0, with the height as maximum.
TEST(TiffRead, ProgressPerRowAndAbort) {
  TTIFFileFormatReader reader;
  const Bytes file = TiffBuilder().Single(BasicTags(1, 4, {8}, 1), {1, 2, 3, 4});
  TMemoryStream s(file);
  TPixelGraphic g;
  std::vector<int> steps;
  int starts = 0, ends = 0;
  g.OnProgressStart = [&](TPixelGraphic*) { ++starts; };
  g.OnProgressEnd = [&](TPixelGraphic*) { ++ends; };
  g.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    EXPECT_EQ(max, 4);
    steps.push_back(step);
    // Requesting an abort at step 1 stops the read after row 1. Rows 2 and 3 keep their zero fill,
    // and the end callback still fires exactly once.
    abort = step == 1;
  };
  reader.Read(s, g, 0);
  EXPECT_EQ(steps, (std::vector<int>{0, 1}));
  EXPECT_EQ(g.Pixels(0, 1), 2u);
  EXPECT_EQ(g.Pixels(0, 2), 0u);  // not read after the abort
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
}

}  // namespace
