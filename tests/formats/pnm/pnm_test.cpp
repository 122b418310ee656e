// PBM/PGM/PPM: the tokenizer, every variant with its scaling, the errors,
// the writer's texts and checks, and round trips through both variants.
#include <gtest/gtest.h>

#include <algorithm>

#include "formats/pnm/pnm.h"
#include "support/image_helpers.h"

using namespace vt;

namespace {

// One decoding case: the input text, the size and resolution the reader must report, and the
// expected pixels.
struct ReadCase {
  const char* name;
  std::string data;
  int width, height;
  TColorResolution resolution;
  // For bitmaps the file's 1 (black) is stored as 0 and its 0 as 1. For color the values are RGBOf
  // triples.
  std::vector<std::uint32_t> pixels;  // raw values, row by row from the top
};

// The bytes include a NUL, so the length 3 is given; building from a plain C string would stop at
// the NUL.
const std::string kBin = std::string("\x00\x0F\xFF", 3);

// Gray and color samples scale as sample * 255 / maximum, cut down. Examples: 32768 with maximum
// 65535 gives 127.5, cut to 127; 257 gives 1. In P1DigitsWithoutBlanks each plain digit is one
// pixel, so "1001" is a whole row, read as 0 1 1 0. In P6Max100, 0x32 = 50 becomes 127 and 0x64 =
// 100 becomes 255. In P4Width10, 0xF0 0x40 gives the bits 1111000001, stored inverted as
// 0000111110.
const ReadCase kReadCases[] = {
    {"P2CommentMax15", "P2\n# made by hand\n2 1\n15\n0 15\n", 2, 1, cr8Bit, {0, 255}},
    {"P2Max65535", "P2 3 1 65535 65535 32768 257", 3, 1, cr8Bit, {255, 127, 1}},
    {"P1BlackWhite", "P1\n2 1\n1 0\n", 2, 1, cr1Bit, {0, 1}},
    {"P1AnyNonZeroIsBlack", "P1 3 1 7 0 1", 3, 1, cr1Bit, {0, 1, 0}},
    {"P1DigitsWithoutBlanks", "P1\n4 2\n1001\n0#c\n110", 4, 2, cr1Bit, {0, 1, 1, 0, 1, 0, 0, 1}},
    {"CommentEndsNumber", "P2 2#width\n1 255 9#first\n10", 2, 1, cr8Bit, {9, 10}},
    {"CommentInsideSamples", "P3\n1 1\n100\n50 # red\n100 0\n", 1, 1, cr24Bit, {RGBOf(127, 255, 0)}},
    {"NonDigitsSkipped", "P2\t2,1;;255::7 x8", 2, 1, cr8Bit, {7, 8}},
    {"P3", "P3 2 1 255 1 2 3 4 5 6", 2, 1, cr24Bit, {RGBOf(1, 2, 3), RGBOf(4, 5, 6)}},
    {"P5Max255Identity", "P5 3 1 255\n" + kBin, 3, 1, cr8Bit, {0, 15, 255}},
    {"P5Max15", "P5 3 1 15\n" + kBin, 3, 1, cr8Bit, {0, 255, 255}},  // 255 > 15 held at 255
    {"P6", std::string("P6 2 1 255\n\x01\x02\x03\xFA\xFB\xFC", 17), 2, 1, cr24Bit,
     {RGBOf(1, 2, 3), RGBOf(250, 251, 252)}},
    {"P6Max100", std::string("P6 1 1 100\n\x32\x64\x00", 14), 1, 1, cr24Bit, {RGBOf(127, 255, 0)}},
    // 10 pixels wide: two bytes a row, bits inverted (1 is black in the file).
    {"P4Width10", std::string("P4\n10 2\n\xF0\x40\x0F\x80", 12), 10, 2, cr1Bit,
     {0, 0, 0, 0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 1}},
    // The byte right after the maximum is the one separator; the data may start with a digit.
    {"P5DataStartsWithDigit", "P5 2 1 255 12", 2, 1, cr8Bit, {'1', '2'}},
};

class PnmRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(PnmRead, DecodesPixels) {
  const ReadCase& c = GetParam();
  TPPMFileFormatReader reader;  // any of the three reads every variant
  auto g = Read(reader, ToBytes(c.data));
  ASSERT_EQ(g->Width(), c.width);
  ASSERT_EQ(g->Height(), c.height);
  ASSERT_EQ(g->ColorResolution(), c.resolution);
  // Only 1-bit and 8-bit images carry a fixed palette to check. The 24-bit cases test pixel values
  // alone.
  if (c.resolution == cr1Bit) EXPECT_EQ(g->PaletteIdent(), pBlackWhite);
  if (c.resolution == cr8Bit) EXPECT_EQ(g->PaletteIdent(), pGray256);
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      EXPECT_EQ(g->Pixels(x, y), c.pixels[static_cast<std::size_t>(y * c.width + x)]) << "at " << x << "," << y;
}

// Each instance is named after its case name, which must therefore be unique and a valid test
// name.
INSTANTIATE_TEST_SUITE_P(Variants, PnmRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PnmRead, P4PaddingBitsAreInvertedInMemory) {
  TPBMFileFormatReader reader;
  // Both data bytes are zero, which is all white in the file, so in memory every bit of the row
  // becomes 1.
  auto g = Read(reader, ToBytes(std::string("P4 10 1\n\x00\x00", 10)));
  EXPECT_EQ(g->ScanLine(0)[1], 0xFF);  // the six padding bits too
}

struct ErrorCase {
  const char* name;
  std::string data;
  std::string message;
};

// A zero width, height or maximum is refused with the same text as two-byte binary samples. Input
// that runs out in the header, in a comment or in the samples ends in the end-of-file text.
const ErrorCase kErrorCases[] = {
    {"NoP", "X5 1 1 255\n\x01", "PBM, PGM, PPM: Not a PBM, PGM, PPM file"},
    {"VariantSeven", "P7 1 1 255\n", "PBM, PGM, PPM: Unknown subformat"},
    {"VariantZero", "P0 1 1 255\n", "PBM, PGM, PPM: Unknown subformat"},
    {"BinaryMax256", "P5 1 1 256\n\x01", "PBM, PGM, PPM: Not supported subformat"},
    {"BinaryMax65535", "P6 1 1 65535\n\x01\x01", "PBM, PGM, PPM: Not supported subformat"},
    {"WidthZero", "P2 0 1 255\n", "PBM, PGM, PPM: Not supported subformat"},
    {"HeightZero", "P4 8 0\n", "PBM, PGM, PPM: Not supported subformat"},
    {"MaxZeroAscii", "P2 1 1 0 0", "PBM, PGM, PPM: Not supported subformat"},
    {"MaxZeroBinary", "P5 1 1 0\n\x00", "PBM, PGM, PPM: Not supported subformat"},
    {"Empty", "", "PBM, PGM, PPM: Unexpected end of file"},
    {"HeaderCut", "P2 2", "PBM, PGM, PPM: Unexpected end of file"},
    {"CommentRunsToEnd", "P2 1 1 255 # no line end", "PBM, PGM, PPM: Unexpected end of file"},
    {"AsciiSamplesCut", "P3 1 1 255 1 2", "PBM, PGM, PPM: Unexpected end of file"},
    {"BinarySamplesCut", "P5 2 2 255\n\x01\x02\x03", "PBM, PGM, PPM: Unexpected end of file"},
    {"P4RowsCut", "P4 9 2\n\x01\x02\x03", "PBM, PGM, PPM: Unexpected end of file"},
    // A row of 2^31 - 1 pixels: its byte count once overflowed int.
    {"P1WidthIntMax", "P1 2147483647 2\n0 1 0 1 1 0 1", "PBM, PGM, PPM: Unexpected end of file"},
};

class PnmError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(PnmError, RaisesText) {
  const ErrorCase& c = GetParam();
  // Which reader is used does not matter here: every case expects the same shared message texts.
  TPGMFileFormatReader reader;
  try {
    Read(reader, ToBytes(c.data));
    FAIL() << "no exception";
  } catch (const EPGPxMFileFormatReader& e) {
    EXPECT_EQ(std::string(e.what()), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PnmError, ::testing::ValuesIn(kErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PnmRead, IndexOtherThanZero) {
  TPBMFileFormatReader reader;
  const Bytes data = ToBytes("P1 1 1 0");
  // Asking for image 1 of a one-image file is refused by both entry points, each with its own
  // text: Read raises the "PxM:" message and GetInfo the format's own.
  EXPECT_EQ(ErrorOf([&] { Read(reader, data, 1); }), "PxM: Index invalid");
  TMemoryStream s(data);
  TFileInfo info;
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(s, 1, info); }), "PBM, PGM, PPM: Invalid value for Index");
}

// A header may claim any size in a few bytes: the image is sized only once the
// data can hold every sample (one digit each in ASCII, the packed rows in
// binary), so a short file ends in the format's message with nothing allocated.
TEST(PnmRead, HugeSizesWithLittleDataAllocateNothing) {
  // Each header claims a large image, and the data that follows is far too short to fill it.
  const char* const files[] = {
      "P1 2147483647 2\n0 1 0 1 1 0 1",  // 1-bit rows of 256 MiB
      "P2 16000 16000 255\n1 2 3",
      "P3 9000 9000 255\n1 2 3",
      "P4 30000 30000\n\x01\x02",
      "P5 30000 30000 255\n\x01",
      "P6 18000 18000 255\n\x01\x02\x03",
      "P2 3 3 255 1 2 3 4 5 6 7 8",  // one sample short of the nine a 3 x 3 image needs
  };
  TPPMFileFormatReader reader;
  for (const char* file : files) {
    // Read on a stream and a graphic of the test's own, rather than through the helper, keeps g in
    // reach after the throw so its emptiness can be checked.
    TMemoryStream stream(ToBytes(file));
    TPixelGraphic g;
    EXPECT_EQ(ErrorOf([&] { reader.Read(stream, g, 0); }), "PBM, PGM, PPM: Unexpected end of file") << file;
    EXPECT_TRUE(g.Empty()) << file;
  }
  // Exactly enough data: the last sample needs no separator, plain PBM digits none at all.
  EXPECT_EQ(Read(reader, ToBytes("P2 3 1 255 1 2 3"))->Pixels(2, 0), 3u);
  // Plain PBM digits need no separators: "101" is three pixels, and the middle 0 (white) is stored
  // as 1.
  EXPECT_EQ(Read(reader, ToBytes("P1 3 1 101"))->Pixels(1, 0), 1u);
}

// Numbers far beyond any real size are held, never wrapped: a huge width is
// refused by the pixel-memory cap, a huge maximum only scales samples down.
TEST(PnmRead, HugeNumbersAreCapped) {
  TPGMFileFormatReader reader;
  // The width and height each run past twenty digits.
  const std::string huge = "P2 99999999999999999999999999 99999999999999999999 255 1";
  EXPECT_THROW(Read(reader, ToBytes(huge)), EPixelGraphic);
  // The maximum is held at 2^31 - 1, and so is the sample, so 2147483647 * 255 / 2147483647 gives
  // 255.
  auto g = Read(reader, ToBytes("P2 1 1 99999999999999999999 2147483647"));
  EXPECT_EQ(g->Pixels(0, 0), 255u);
  // 2^30 * 255 / (2^31 - 1) is just above 127.5, which is cut to 127.
  g = Read(reader, ToBytes("P2 1 1 4294967296 1073741824"));  // 2^32 held at 2^31 - 1
  EXPECT_EQ(g->Pixels(0, 0), 127u);
}

// The bitmap reader reports all six variants. ASCII and binary differ only in SubformatText, and
// each pair shares its colors text and bits per pixel.
TEST(PnmRead, GetInfoTable) {
  struct Case {
    std::string data, subformat, colors;
    int bits;
  };
  const Case cases[] = {
      {"P1 3 2 1", "ASCII", "2", 1},      {"P2 3 2 255", "ASCII", "256", 8},  {"P3 3 2 255", "ASCII", "16.7M", 24},
      {"P4 3 2\n", "Binary", "2", 1},     {"P5 3 2 255\n", "Binary", "256", 8}, {"P6 3 2 255\n", "Binary", "16.7M", 24},
  };
  TPBMFileFormatReader reader;
  for (const auto& c : cases) {
    TMemoryStream s(ToBytes(c.data));
    TFileInfo info;
    reader.GetInfo(s, 0, info);
    EXPECT_EQ(info.SubformatText, c.subformat) << c.data;
    EXPECT_EQ(info.ColorsText, c.colors) << c.data;
    EXPECT_EQ(info.BitsPerPixel, c.bits) << c.data;
    EXPECT_EQ(info.Width, 3);
    EXPECT_EQ(info.Height, 2);
    EXPECT_EQ(info.ImageCount, 1);
  }
  // A wrong first byte and an unknown variant digit give the same texts in GetInfo as in Read.
  TMemoryStream bad(ToBytes("Q1 1 1"));
  TFileInfo info;
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(bad, 0, info); }), "PBM, PGM, PPM: Not a PBM, PGM, PPM file");
  TMemoryStream unknown(ToBytes("P9 1 1"));
  EXPECT_EQ(ErrorOf([&] { reader.GetInfo(unknown, 0, info); }), "PBM, PGM, PPM: Unknown subformat");
}

TEST(PnmRead, IsFormatByVariantDigit) {
  TPBMFileFormatReader pbm;
  TPGMFileFormatReader pgm;
  TPPMFileFormatReader ppm;
  const TFileFormatReader* readers[] = {&pbm, &pgm, &ppm};
  for (int digit = 0; digit <= 7; ++digit) {
    const std::uint8_t header[2] = {'P', static_cast<std::uint8_t>('0' + digit)};
    for (int r = 0; r < 3; ++r) {
      // Each reader takes two digits, r + 1 and r + 4: PBM P1/P4, PGM P2/P5, PPM P3/P6. Example:
      // digit 5 gives (5 - 1) % 3 = 1, so only the PGM reader. Digits 0 and 7 match none.
      const bool expected = digit >= 1 && digit <= 6 && (digit - 1) % 3 == r;
      EXPECT_EQ(readers[r]->IsFormat(header, 2), expected) << "P" << digit << " reader " << r;
    }
  }
  // Two bytes are needed to see the variant, so a lone 'P' is rejected.
  const std::uint8_t shortHeader[1] = {'P'};
  EXPECT_FALSE(pgm.IsFormat(shortHeader, 1));
  EXPECT_TRUE(pbm.DetectsContent && pgm.DetectsContent && ppm.DetectsContent);
}

// ------------------------------------------------------------------ writer

std::unique_ptr<TPixelGraphic> SampleImage(TColorResolution res) {
  switch (res) {
    // Index 1 (white) where (x + y) % 3 == 0. The file inverts this, so row 0 is written as 0 1 1
    // 0 1 1 0 1 1 0.
    case cr1Bit: return MakeImage(10, 2, cr1Bit, pBlackWhite, [](int x, int y) { return (x + y) % 3 == 0 ? 1u : 0u; });
    // Samples are x * 100 + y * 7, so row 1 holds 7, 107, 207.
    case cr8Bit: return MakeImage(3, 2, cr8Bit, pGray256, [](int x, int y) { return static_cast<std::uint32_t>(x * 100 + y * 7); });
    default:
      // Red x * 200, green y * 90 + 1, blue (x + y) * 60. Pixel (1, 1) becomes 200 91 120.
      return MakeImage(2, 2, cr24Bit, pTrueColor,
                       [](int x, int y) { return RGBOf(x * 200, y * 90 + 1, static_cast<unsigned>(x + y) * 60); });
  }
}

TEST(PnmWrite, ExactOutput) {
  struct Case {
    const char* name;
    bool binary;
    TFileFormatWriter* writer;
    TColorResolution res;
    std::string expected;
  };
  TPBMFileFormatWriter pbm;
  TPGMFileFormatWriter pgm;
  TPPMFileFormatWriter ppm;
  const Case cases[] = {
      {"PbmAscii", false, &pbm, cr1Bit,
       "P1\n10 2\n0 1 1 0 1 1 0 1 1 0\n1 1 0 1 1 0 1 1 0 1\n"},
      {"PbmBinary", true, &pbm, cr1Bit,
       std::string("P4\n10 2\n\x6D\x80\xDB\x40", 12)},
      {"PgmAscii", false, &pgm, cr8Bit, "P2\n3 2\n255\n0 100 200\n7 107 207\n"},
      {"PgmBinary", true, &pgm, cr8Bit,
       std::string("P5\n3 2\n255\n\x00\x64\xC8\x07\x6B\xCF", 17)},
      {"PpmAscii", false, &ppm, cr24Bit,
       "P3\n2 2\n255\n0 1 0 200 1 60\n0 91 60 200 91 120\n"},
      {"PpmBinary", true, &ppm, cr24Bit,
       std::string("P6\n2 2\n255\n\x00\x01\x00\xC8\x01\x3C\x00\x5B\x3C\xC8\x5B\x78", 23)},
  };
  for (const auto& c : cases) {
    // PxMWriteBinary is set to the case's variant before its writer runs.
    OptionGuard<bool> binary(PxMWriteBinary, c.binary);
    auto g = SampleImage(c.res);
    const std::string out = ToString(Write(*c.writer, *g));
    // Ten pixels take two bytes per row, and only the top two bits of the second byte are pixels:
    // 0110110110 packs to 0x6D 0x80.
    if (c.res == cr1Bit && c.binary) {
      // Padding bits come from pixel memory; compare the pixel bits only.
      ASSERT_EQ(out.size(), c.expected.size()) << c.name;
      // The first nine bytes are the eight header bytes "P4\n10 2\n" and the first full data byte.
      EXPECT_EQ(out.substr(0, 9), c.expected.substr(0, 9)) << c.name;
      EXPECT_EQ(out[9] & 0xC0, c.expected[9] & 0xC0) << c.name;
      EXPECT_EQ(out[10], c.expected[10]) << c.name;
      EXPECT_EQ(out[11] & 0xC0, c.expected[11] & 0xC0) << c.name;
      continue;
    }
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(PnmWrite, RoundTripBothVariants) {
  TPBMFileFormatWriter pbm;
  TPGMFileFormatWriter pgm;
  TPPMFileFormatWriter ppm;
  TPPMFileFormatReader reader;
  // Every kind is read back with the PPM reader, which reads all six variants. The width of 37 is
  // not a multiple of 8, so binary bitmap rows need padding.
  const std::pair<TFileFormatWriter*, TColorResolution> kinds[] = {{&pbm, cr1Bit}, {&pgm, cr8Bit}, {&ppm, cr24Bit}};
  for (bool binary : {false, true}) {
    OptionGuard<bool> option(PxMWriteBinary, binary);
    for (auto [writer, res] : kinds) {
      auto g = MakeImage(37, 5, res, res == cr1Bit ? pBlackWhite : pGray256, [res](int x, int y) -> std::uint32_t {
        // The lambda captures res so one generator serves all three resolutions: a bit, a gray
        // level, or an RGB triple.
        if (res == cr1Bit) return (x * y + x) % 2;
        if (res == cr8Bit) return static_cast<std::uint32_t>((x * 7 + y * 31) % 256);
        return RGBOf(x * 6, y * 50, (x * y) % 256);
      });
      auto back = Read(reader, Write(*writer, *g));
      EXPECT_TRUE(SamePixels(*g, *back)) << writer->Extension << " binary " << binary;
    }
  }
}

// Each writer refuses a resolution it does not write.
TEST(PnmWrite, ResolutionChecksWriteNothing) {
  TPBMFileFormatWriter pbm;
  TPGMFileFormatWriter pgm;
  TPPMFileFormatWriter ppm;
  auto gray = SampleImage(cr8Bit);
  auto rgb = SampleImage(cr24Bit);
  auto bw = SampleImage(cr1Bit);
  struct Case {
    TFileFormatWriter* writer;
    TPixelGraphic* image;
    const char* message;
  };
  const Case cases[] = {
      {&pbm, gray.get(), "PBM: Invalid color resolution"},
      {&pbm, rgb.get(), "PBM: Invalid color resolution"},
      {&pgm, rgb.get(), "PGM: Invalid color resolution"},
      {&pgm, bw.get(), "PGM: Invalid color resolution"},
      {&ppm, gray.get(), "PPM: Invalid color resolution"},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    try {
      c.writer->Write(s, *c.image);
      ADD_FAILURE() << "no exception for " << c.message;
    } catch (const EPGPxMFileFormatWriter& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // A zero stream size shows the check runs before the header is written.
    EXPECT_EQ(s.Size(), 0) << c.message;
  }
}

TEST(PnmWrite, EmptyImageAndForeignExtension) {
  TPGMFileFormatWriter pgm;
  TPixelGraphic empty;
  // A zero width is enough for the refusal, even with a nonzero height.
  empty.SetSize(0, 3, cr8Bit);
  TMemoryStream s;
  EXPECT_EQ(ErrorOf([&] { pgm.Write(s, empty); }), "PBM, PGM, PPM: Width = 0 or Height = 0");
  // The generic writer is given an extension it has no variant for.
  TPXMFileFormatWriter odd;
  odd.Extension = "pnm";
  auto g = SampleImage(cr8Bit);
  EXPECT_EQ(ErrorOf([&] { odd.Write(s, *g); }), "PBM, PGM, PPM: Unknown file extension \"pnm\"");
  // The refusal must be of this class, not just carry the text.
  EXPECT_THROW(odd.Write(s, *g), EPGPxMFileFormatWriter);
}

TEST(PnmWrite, WritersAcceptTheirResolutionOnly) {
  EXPECT_EQ(TPBMFileFormatWriter().CanWriteResolutions, WrSet({wrBlackWhite}));
  EXPECT_EQ(TPGMFileFormatWriter().CanWriteResolutions, WrSet({wr256Grays}));
  EXPECT_EQ(TPPMFileFormatWriter().CanWriteResolutions, WrSet({wrTrueColor}));
}

// Long ASCII rows are never wrapped.
TEST(PnmWrite, AsciiRowsAreNotWrapped) {
  TPGMFileFormatWriter pgm;
  // A constant of 255 makes each sample three digits plus one separator.
  auto g = MakeImage(300, 1, cr8Bit, pGray256, [](int, int) { return 255u; });
  const std::string out = ToString(Write(pgm, *g));
  const std::string body = out.substr(std::string("P2\n300 1\n255\n").size());
  // 300 samples of four bytes each, and a single newline that closes the row.
  EXPECT_EQ(body.size(), 300 * 4u);
  EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 1);
}

}  // namespace
