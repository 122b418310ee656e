// PNG reader and writer: colour types and depths, composition onto a
// background, gamma, interlace, damaged files, header texts, and files
// written for all eight resolutions read back by Pillow.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "PGraphic.h"
#include "formats/png/png.h"
#include "support/image_helpers.h"
#include "support/reference_decoders.h"
#include "support/warning_recorder.h"
#include "support/test_support.h"

namespace {

std::string PngSuite(const std::string& name) { return (vt::TestImagesDir() / "pngsuite/png" / (name + ".png")).string(); }

// The tests compare the result with the message they expect, which is empty where no error is
// expected.
std::string ErrorOf(const std::function<void()>& action) { return vt::ErrorOfClass<EPGPNGFileFormatReaderWriter>(action); }

// PngSuite's expected RGBA; 16-bit images use their reduced copy, or keep the
// high byte of 16-bit values.
ref::TRaw JsonPixels(const std::string& name, int width, int height) {
  // The reduced _to8 copy is preferred; otherwise the full-depth file is used and its values are
  // cut to their high byte below.
  std::filesystem::path file = vt::TestImagesDir() / "pngsuite/json" / (name + "_to8.json");
  if (!std::filesystem::exists(file)) file = vt::TestImagesDir() / "pngsuite/json" / (name + ".json");
  const auto bytes = ref::ReadBytes(file.string());
  std::vector<int> values;
  int value = -1;
  // Each unbroken run of digits becomes one value and any other byte ends it, so brackets, commas
  // and spaces in the JSON are all separators.
  for (std::uint8_t ch : bytes) {
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value * 10) + (ch - '0');
    } else if (value >= 0) {
      values.push_back(value);
      value = -1;
    }
  }
  ref::TRaw raw{width, height, 4, {}};
  // One value above 255 anywhere marks the whole file as 16-bit; for example 65535 >> 8 gives 255.
  const bool sixteenBit = !values.empty() && *std::max_element(values.begin(), values.end()) > 255;
  for (int v : values) raw.pixels.push_back(static_cast<std::uint8_t>(sixteenBit ? v >> 8 : v));
  return raw;
}

// Appends a chunk with its length and CRC.
void AddChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
  const std::uint32_t length = static_cast<std::uint32_t>(data.size());
  // The length is big-endian and counts only the data; the CRC below covers type and data but not
  // the length.
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(length >> shift));
  const std::size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start)));
  for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
}

// A file's chunks after the signature, with `extra` inserted after IHDR.
std::vector<std::uint8_t> WithChunksAfterHeader(const std::vector<std::uint8_t>& file,
                                                const std::vector<std::uint8_t>& extra) {
  // 8 signature bytes, then IHDR's length and type (8), its 13 data bytes and its CRC (4): 33
  // bytes. The tests below also cut files at offset 33.
  const std::size_t afterHeader = 8 + 8 + 13 + 4;
  std::vector<std::uint8_t> out(file.begin(), file.begin() + afterHeader);
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), file.begin() + afterHeader, file.end());
  return out;
}

void PaintNoise(TPixelGraphic& g, int width, int height) {
  g.SetSize(width, height, cr24Bit);
  std::uint32_t seed = 12345;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = g.ScanLine(y);
    for (int i = 0; i < width * 3; ++i) {
      // A fixed seed gives every call the same bytes for the same size; each byte is bits 16..23
      // of the state.
      seed = seed * 1103515245u + 12345u;
      row[i] = static_cast<std::uint8_t>(seed >> 16);
    }
  }
}

std::vector<std::uint8_t> WritePng(TPixelGraphic& g) {
  TMemoryStream stream;
  TPNGFileFormatWriter writer;
  writer.Write(stream, g);
  return stream.Data();
}

class TPngOptions : public ::testing::Test {
 protected:
  // The tests change these three globals; TearDown sets each back to true whatever it was before.
  void TearDown() override {
    PNGUseFileBackground = true;
    PNGWriteGamma = true;
    GammaCorrection = true;
  }
};

}  // namespace

TEST(PngRead, ColourTypesAndDepthsMapToResolutions) {
  VT_REQUIRE_TEST_IMAGES();
  struct TCase {
    const char* name;
    TColorResolution resolution;
    TPaletteIdent ident;  // pUnknown: a palette from the file
    int paletteCount;
  };
  // 2-bit gray widens to cr4Bit with 4 entries, 16-bit samples come out at 8 bits, and basn3p04
  // keeps the 15 entries of its own palette.
  const TCase cases[] = {
      {"basn0g01", cr1Bit, pBlackWhite, 2}, {"basn0g02", cr4Bit, pGray4, 4},   {"basn0g04", cr4Bit, pGray16, 16},
      {"basn0g08", cr8Bit, pGray256, 256},  {"basn0g16", cr8Bit, pGray256, 256}, {"basn2c08", cr24Bit, pTrueColor, 0},
      {"basn2c16", cr24Bit, pTrueColor, 0}, {"basn3p01", cr1Bit, pUnknown, 2},  {"basn3p02", cr4Bit, pUnknown, 4},
      {"basn3p04", cr4Bit, pUnknown, 15},   {"basn3p08", cr8Bit, pUnknown, 256}, {"basn4a08", cr8Bit, pGray256, 256},
      {"basn4a16", cr8Bit, pGray256, 256},  {"basn6a08", cr24Bit, pTrueColor, 0}, {"basn6a16", cr24Bit, pTrueColor, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelGraphic g;
    TPNGFileFormatReader reader;
    ref::ReadInto(reader, ref::ReadBytes(PngSuite(c.name)), g);
    EXPECT_EQ(g.ColorResolution(), c.resolution);
    // Palettes taken from the file have no named ident to check, only their count.
    if (c.ident != pUnknown) {
      EXPECT_EQ(g.PaletteIdent(), c.ident);
    }
    EXPECT_EQ(g.PaletteCount(), c.paletteCount);
    // Opaque files without a background: exactly the reference samples.
    const std::string name = c.name;
    if (name.find("a") == std::string::npos && name.find("16") == std::string::npos) {
      EXPECT_EQ(ref::MaxDifference(ref::RgbOf(g), ref::ComposeOnto(JsonPixels(name, 32, 32), 0)), 0);
    }
  }
}

TEST(PngRead, TwoBitSamplesAreWidenedToNibbles) {
  VT_REQUIRE_TEST_IMAGES();
  for (const char* name : {"basn0g02", "basi0g02"}) {
    SCOPED_TRACE(name);
    TPixelGraphic g;
    TPNGFileFormatReader reader;
    ref::ReadInto(reader, ref::ReadBytes(PngSuite(name)), g);
    const ref::TRaw expected = JsonPixels(name, 32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_EQ(g.Pixels(x, y), expected.At(x, y)[0] / 85u) << x << "," << y;
  }
}

TEST_F(TPngOptions, TransparencyIsComposedOntoTheRightBackground) {
  VT_REQUIRE_TEST_IMAGES();
  const TRGB imageBackground = RGBOf(200, 100, 50);
  // (200+100+50)/3 = 116: a gray file is composed onto the average of the image background's
  // channels.
  const unsigned gray = (200 + 100 + 50) / 3;
  struct TCase {
    const char* name;
    bool useFileBackground;
    TRGB expectedBackground;
  };
  const TCase cases[] = {
      // No bKGD: the image's background, at the file's sample depth.
      {"basn6a08", true, imageBackground},
      {"basn4a08", true, RGBOf(gray, gray, gray)},
      {"basn6a16", true, imageBackground},
      {"tp1n3p08", true, imageBackground},
      // bKGD: the file's background, which becomes the image's.
      {"bgwn6a08", true, RGBOf(255, 255, 255)},
      {"bgyn6a16", true, RGBOf(255, 255, 0)},
      {"bggn4a16", true, RGBOf(0xAB, 0xAB, 0xAB)},
      {"tbrn2c08", true, RGBOf(255, 0, 0)},
      // bKGD ignored on request.
      {"bgwn6a08", false, imageBackground},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.useFileBackground ? "" : " without file background"));
    PNGUseFileBackground = c.useFileBackground;
    TPixelGraphic g;
    // The image background is set before the read, because the reader composes onto it when the
    // file has no bKGD.
    g.SetBackGroundColor(imageBackground);
    TPNGFileFormatReader reader;
    ref::ReadInto(reader, ref::ReadBytes(PngSuite(c.name)), g);
    // The background is checked only for true-colour results; the 1-bit tolerance below covers
    // composition at 16 bits.
    if (g.ColorResolution() == cr24Bit) {
      EXPECT_EQ(g.BackGroundColor(), c.expectedBackground);
    }
    const ref::TRaw reference = JsonPixels(c.name, 32, 32);
    EXPECT_LE(ref::MaxDifference(ref::RgbOf(g), ref::ComposeOnto(reference, c.expectedBackground)), 1);
  }
}

TEST_F(TPngOptions, GammaIsCorrectedOnlyOutsideTheFivePercentWindow) {
  TPixelGraphic source;
  PaintNoise(source, 16, 8);
  struct TCase {
    Extended writtenGamma;  // the file's gAMA is its inverse
    bool corrected;
  };
  // 1.8 is expected to lie within five percent of DisplayGamma, since the uncorrected picture's
  // Gamma is compared with DisplayGamma below.
  const TCase cases[] = {{1.8L, false}, {2.2L, true}, {1.0L, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.writtenGamma));
    source.Gamma = c.writtenGamma;
    const auto file = WritePng(source);

    TPixelGraphic raw;
    TPNGFileFormatReader reader;
    // The reader alone keeps the file's gamma and samples; only LoadFromStream below applies the
    // correction.
    ref::ReadInto(reader, file, raw);
    EXPECT_NEAR(static_cast<double>(raw.Gamma), static_cast<double>(c.writtenGamma), 1e-3);

    TPixelGraphic loaded;
    TMemoryStream stream(file);
    loaded.LoadFromStream(stream);
    // Corrected: Gamma is the display's now; within the window it stays the file's.
    if (c.corrected) {
      EXPECT_EQ(loaded.Gamma, DisplayGamma);
    } else {
      EXPECT_NEAR(static_cast<double>(loaded.Gamma), static_cast<double>(DisplayGamma), 1e-3);
    }
    // The exponent e is the file gamma over the display gamma; for example with e = 1.2, the byte
    // 128 becomes nearbyint(255 * (128/255)^1.2) = 112.
    const Extended e = raw.Gamma / DisplayGamma;
    int changed = 0;
    for (int y = 0; y < 8; ++y)
      for (int i = 0; i < 48; ++i) {
        const int in = source.ScanLine(y)[i];
        const int want = c.corrected ? static_cast<int>(std::nearbyint(255 * std::pow(in / 255.0L, e))) : in;
        ASSERT_EQ(loaded.ScanLine(y)[i], want) << "row " << y << " byte " << i;
        changed += loaded.ScanLine(y)[i] != in;
      }
    // Corrected noise must change some byte, and an uncorrected read must change none.
    EXPECT_EQ(changed > 0, c.corrected);
  }
}

TEST(PngRead, InterlacedFileReportsEveryPass) {
  VT_REQUIRE_TEST_IMAGES();
  TPixelGraphic g;
  int calls = 0, lastStep = -1, lastMax = 0;
  g.OnProgress = [&](TPixelGraphic*, int step, int max, bool&) {
    ++calls;
    lastStep = step;
    lastMax = max;
  };
  TPNGFileFormatReader reader;
  ref::ReadInto(reader, ref::ReadBytes(PngSuite("basi2c08")), g);
  // Seven interlace passes of 32 rows each give 224 progress calls, with steps 0..223.
  EXPECT_EQ(lastMax, 32 * 7);
  EXPECT_EQ(lastStep, 32 * 7 - 1);
  EXPECT_EQ(calls, 32 * 7);
  TPixelGraphic plain;
  ref::ReadInto(reader, ref::ReadBytes(PngSuite("basn2c08")), plain);
  // After all passes the interlaced picture must equal the plain one exactly.
  EXPECT_EQ(ref::MaxDifference(ref::RgbOf(g), ref::RgbOf(plain)), 0);
}

TEST(PngRead, AbortThroughProgressEndsWithoutError) {
  TPixelGraphic source;
  PaintNoise(source, 40, 30);
  const auto file = WritePng(source);
  TPixelGraphic g;
  // The abort is set at step 9; row 9 is still stored, and row 10 onwards stays zero.
  g.OnProgress = [](TPixelGraphic*, int step, int, bool& abort) { abort = step >= 9; };
  TPNGFileFormatReader reader;
  ASSERT_NO_THROW(ref::ReadInto(reader, file, g));
  // 120 bytes are 40 pixels of 3 bytes.
  EXPECT_EQ(std::memcmp(g.ScanLine(9), source.ScanLine(9), 120), 0);
  EXPECT_EQ(std::count(g.ScanLine(10), g.ScanLine(10) + 120, 0), 120);
}

TEST(PngRead, TruncatedFileFollowsWarningAction) {
  // libpng takes compressed data in pieces of 8 KB: rows decode up to the
  // last whole piece before the cut.
  TPixelGraphic source;
  PaintNoise(source, 256, 128);
  auto file = WritePng(source);
  // Cutting at half the file leaves about half of the row data, since noise does not shrink under
  // deflate.
  file.resize(file.size() / 2);
  struct TCase {
    TPGWarningAction action;
    TWarningAnswer answer;
    std::string error;
    std::size_t boxes;
  };
  const TCase cases[] = {
      {pgwaIgnore, TWarningAnswer::OK, "", 0},
      {pgwaOKBox, TWarningAnswer::OK, "", 1},
      {pgwaOKCancelBox, TWarningAnswer::Cancel, "PNG: Operation aborted on user request", 1},
      {pgwaRaise, TWarningAnswer::OK, "PNG: Unexpected end of file", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.action));
    // The recorder answers each box with c.answer and keeps its caption and text.
    vt::TWarningRecorder recorder(c.answer);
    TPixelGraphic g;
    g.ReadWarningAction = c.action;
    TPNGFileFormatReader reader;
    EXPECT_EQ(ErrorOf([&] { ref::ReadInto(reader, file, g); }), c.error);
    ASSERT_EQ(recorder.boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(recorder.boxes[0].caption, "PNG Warning");
      EXPECT_EQ(recorder.boxes[0].text, "Unexpected end of file");
    }
    // Noise does not compress: nearly half of the rows are there, intact.
    ASSERT_EQ(g.Height(), 128);
    // Rows 0..55 lie below the cut, and 768 is 256 pixels of 3 bytes.
    for (int y = 0; y < 56; ++y) ASSERT_EQ(std::memcmp(g.ScanLine(y), source.ScanLine(y), 768), 0) << y;
    EXPECT_EQ(std::count(g.ScanLine(127), g.ScanLine(127) + 768, 0), 768);
  }
}

TEST(PngRead, ColourProfileChunksRaiseNoWarning) {
  TPixelGraphic source;
  PaintNoise(source, 8, 8);
  std::vector<std::uint8_t> chunks;
  // A profile libpng 1.6 would call broken, and an sRGB chunk beside it.
  std::vector<std::uint8_t> iccp{'b', 'r', 'o', 'k', 'e', 'n', 0, 0};
  // Forty bytes, of which only the first three are nonzero.
  const std::uint8_t junk[40] = {1, 2, 3};
  uLongf packedSize = compressBound(sizeof junk);
  std::vector<std::uint8_t> packed(packedSize);
  ASSERT_EQ(compress(packed.data(), &packedSize, junk, sizeof junk), Z_OK);
  iccp.insert(iccp.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
  AddChunk(chunks, "iCCP", iccp);
  // One data byte, rendering intent 0.
  AddChunk(chunks, "sRGB", {0});
  const auto file = WithChunksAfterHeader(WritePng(source), chunks);
  vt::TWarningRecorder recorder;
  TPixelGraphic g;
  // With pgwaOKCancelBox any warning would show a box, so an empty recorder means none was raised.
  g.ReadWarningAction = pgwaOKCancelBox;
  TPNGFileFormatReader reader;
  ref::ReadInto(reader, file, g);
  // gtest evaluates the streamed text only when the check fails, so boxes[0] is read only when a
  // box exists.
  EXPECT_TRUE(recorder.boxes.empty()) << recorder.boxes[0].text;
  EXPECT_EQ(std::memcmp(g.ScanLine(7), source.ScanLine(7), 24), 0);
}

TEST(PngRead, Errors) {
  VT_REQUIRE_TEST_IMAGES();
  TPNGFileFormatReader reader;
  const auto good = ref::ReadBytes(PngSuite("basn2c08"));
  // IHDR of 100000 x 100000 RGB (30 GB of pixels) with a correct CRC.
  std::vector<std::uint8_t> huge(good.begin(), good.begin() + 8);
  // 0x000186A0 is 100000 for both width and height; depth 8 and colour type 2 give RGB, and the
  // rest of basn2c08 follows from offset 33.
  AddChunk(huge, "IHDR", {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 2, 0, 0, 0});
  huge.insert(huge.end(), good.begin() + 33, good.end());
  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] {
         TPixelGraphic g;
         TMemoryStream s(good);
         // Read and GetInfo word their index errors differently.
         reader.Read(s, g, 1);
       },
       "PNG: Index invalid"},
      {[&] {
         TMemoryStream s(good);
         TFileInfo info;
         reader.GetInfo(s, 1, info);
       },
       "PNG: Invalid value for Index"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, huge, g);
       },
       "PNG: CreateDIBSection failed"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, ref::ReadBytes(PngSuite("xhdn0g08")), g);
       },
       "PNG: IHDR: CRC error"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, ref::ReadBytes(PngSuite("xcsn0g01")), g);
       },
       "PNG: IDAT: CRC error"},
  };
  // Each action runs on its own, and the text of its error must match.
  for (const auto& [action, text] : cases) EXPECT_EQ(ErrorOf(action), text);
}

// A header may claim 18000 x 18000 pixels in a file of a hundred bytes: the
// picture is sized only when the data left could inflate to it, whatever the
// warning action. A flat picture compressed as well as deflate goes still
// reads.
TEST(PngRead, HugeHeaderNeedsDataThatCanFillIt) {
  TPixelGraphic small;
  PaintNoise(small, 4, 4);
  const auto good = WritePng(small);
  std::vector<std::uint8_t> huge(good.begin(), good.begin() + 8);
  // 0x4650 is 18000; the IDAT of a 4x4 picture follows, so the file stays under 200 bytes.
  AddChunk(huge, "IHDR", {0, 0, 0x46, 0x50, 0, 0, 0x46, 0x50, 8, 2, 0, 0, 0});
  huge.insert(huge.end(), good.begin() + 33, good.end());
  ASSERT_LT(huge.size(), 200u);
  TPixelGraphic g;
  // Even pgwaIgnore must not let the read size a picture the data cannot fill.
  g.ReadWarningAction = pgwaIgnore;
  TPNGFileFormatReader reader;
  EXPECT_EQ(ErrorOf([&] { ref::ReadInto(reader, huge, g); }), "PNG: Not enough image data");
  EXPECT_TRUE(g.Empty());

  TPixelGraphic flat, back;
  // 2600*2400*3 = 18,720,000 bytes; this is all zeros, which deflate packs small enough for the
  // size check to pass.
  flat.SetSize(2600, 2400, cr24Bit);  // 18.7 MB of pixels
  ref::ReadInto(reader, WritePng(flat), back);
  EXPECT_EQ(back.Height(), 2400);
}

// Pixels may hold indices beyond the palette (they show entry 0): the written
// palette reaches the largest index used, so every index stays valid.
TEST(PngWrite, PaletteIsPaddedToTheLargestIndexUsed) {
  TPixelGraphic g;
  g.SetSize(3, 1, cr8Bit);
  g.SetPaletteCount(2);
  g.SetPaletteEntry(0, RGBOf(10, 20, 30));
  g.SetPaletteEntry(1, RGBOf(200, 100, 0));
  g.SetPixel(0, 0, 1);
  // Index 200 lies beyond the two entries; entries 2..200 are added so the written palette has
  // 201.
  g.SetPixel(1, 0, 200);
  TPixelGraphic back;
  TPNGFileFormatReader reader;
  ref::ReadInto(reader, WritePng(g), back);
  EXPECT_EQ(back.PaletteCount(), 201);
  EXPECT_EQ(back.Pixels(1, 0), 200u);
  // Index 200 shows entry 0 both before and after the round trip.
  for (int x = 0; x < 3; ++x) EXPECT_EQ(back.Colors(x, 0), g.Colors(x, 0)) << x;
  EXPECT_EQ(back.Colors(1, 0), RGBOf(10, 20, 30));

  // No palette at all: the entries are black.
  TPixelGraphic bare;
  bare.SetSize(2, 1, cr4Bit);
  bare.SetPaletteIdent(pNone);
  // Index 9 with no palette: 10 black entries are written.
  bare.SetPixel(1, 0, 9);
  ref::ReadInto(reader, WritePng(bare), back);
  EXPECT_EQ(back.PaletteCount(), 10);
  EXPECT_EQ(back.Colors(1, 0), RGBOf(0, 0, 0));
}

TEST(PngInfo, HeaderTexts) {
  VT_REQUIRE_TEST_IMAGES();
  struct TCase {
    const char* name;
    int bits;
    const char* colors;
    const char* subformat;
    const char* extra;
  };
  // 16-bit gray reports 16 bits and "64K?", RGBA 32 bits and "16.7M?", 16-bit RGBA 64 bits and
  // "?"; the extra text lists the ancillary chunks the file holds.
  const TCase cases[] = {
      {"basn0g01", 1, "2", "GrayScale", "(gama)"},
      {"basn0g16", 16, "64K?", "GrayScale", "(gama)"},
      {"basn2c08", 24, "16.7M", "RGB", "(gama)"},
      {"basn6a08", 32, "16.7M?", "RGB, alpha", "(gama)"},
      {"basi6a16", 64, "?", "RGB, alpha, interlaced", "(gama)"},
      {"tbbn3p08", 8, "256", "palette", "(gama, plte, trns, bkgd)"},
      {"ch1n3p04", 4, "16", "palette", "(gama, sbit, plte, hist)"},
      {"cm7n0g04", 4, "16", "GrayScale", "(gama, time)"},
      {"ccwn2c08", 24, "16.7M", "RGB", "(gama, chrm)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFileInfo info;
    std::string format;
    // The format is found through the file name and returned as its display name.
    ASSERT_TRUE(GetFileInfoByName(PngSuite(c.name), 0, info, format));
    EXPECT_EQ(format, "Portable Network Graphics");
    EXPECT_EQ(info.BitsPerPixel, c.bits);
    EXPECT_EQ(info.ColorsText, c.colors);
    EXPECT_EQ(info.SubformatText, c.subformat);
    EXPECT_EQ(info.ExtraText, c.extra);
  }
}

TEST_F(TPngOptions, AllEightResolutionsAreWrittenAndReadBackByPillow) {
  struct TCase {
    const char* name;
    TColorResolution resolution;
    TPaletteIdent ident;            // pUnknown: the palette below
    std::vector<TRGB> palette;
    const char* pillowMode;
  };
  std::vector<TRGB> sixteen, many;
  // Sixteen and two hundred entries that differ from the named palettes, so that any mix-up with
  // those shows.
  for (unsigned i = 0; i < 16; ++i) sixteen.push_back(RGBOf(i * 16, 255 - i * 8, (i * 77) & 0xFF));
  for (unsigned i = 0; i < 200; ++i) many.push_back(RGBOf(i, (i * 3) & 0xFF, 255 - i));
  const TCase cases[] = {
      {"black and white", cr1Bit, pBlackWhite, {}, "P"},
      {"2 colors", cr1Bit, pUnknown, {RGBOf(200, 0, 0), RGBOf(0, 0, 150)}, "P"},
      {"16 grays", cr4Bit, pGray16, {}, "P"},
      {"16 system colors", cr4Bit, pSys16, {}, "P"},
      {"16 colors", cr4Bit, pUnknown, sixteen, "P"},
      {"256 grays", cr8Bit, pGray256, {}, "L"},
      {"256 colors", cr8Bit, pUnknown, many, "P"},
      {"true colour", cr24Bit, pTrueColor, {}, "RGB"},
  };
  vt::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TPixelGraphic g;
    g.SetSize(37, 11, c.resolution);
    // Named palettes are set by ident; true colour has none.
    if (c.ident != pUnknown && c.ident != pTrueColor) g.SetPaletteIdent(c.ident);
    if (!c.palette.empty()) {
      g.SetPaletteCount(static_cast<int>(c.palette.size()));
      for (std::size_t i = 0; i < c.palette.size(); ++i) g.SetPaletteEntry(static_cast<int>(i), c.palette[i]);
    }
    // Values are kept below the palette count, or below 2^24 for true colour, so each pixel names
    // a valid index or colour.
    const unsigned values = c.resolution == cr24Bit ? 0x1000000u : static_cast<unsigned>(g.PaletteCount());
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 37; ++x) g.SetPixel(x, y, (static_cast<unsigned>(x * 131 + y * 71) * 2654435761u) % values);
    const std::string file = dir.File("out.png");
    ref::WriteBytes(file, WritePng(g));
    const std::string header = ref::PillowPngHeader(file);
    // The first word of Pillow's header is its mode: 256 grays come out as "L", the other palettes
    // as "P".
    EXPECT_EQ(header.substr(0, header.find(' ')), c.pillowMode);
    // The header must carry this gAMA value, since PNGWriteGamma is on here.
    EXPECT_NE(header.find("0.55556"), std::string::npos) << header;
    const ref::TRaw pillow = ref::DecodeWithPillow(file);
    // Pillow's decoding must match the source pixels exactly, and so must the reader's read-back
    // of the file it just wrote.
    EXPECT_EQ(ref::MaxDifference(pillow, ref::RgbOf(g)), 0);
    TPixelGraphic back;
    TPNGFileFormatReader reader;
    ref::ReadInto(reader, ref::ReadBytes(file), back);
    EXPECT_EQ(back.ColorResolution(), c.resolution);
    EXPECT_EQ(ref::MaxDifference(ref::RgbOf(back), ref::RgbOf(g)), 0);
  }
  // Without PNGWriteGamma the file has no gamma at all.
  PNGWriteGamma = false;
  TPixelGraphic g;
  PaintNoise(g, 5, 5);
  ref::WriteBytes(dir.File("nogamma.png"), WritePng(g));
  // The "-" fields show no gamma where the files above carried one.
  EXPECT_EQ(ref::PillowPngHeader(dir.File("nogamma.png")), "RGB - -");
}
