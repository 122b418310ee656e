// JPEG reader and writer: pixels against djpeg and cjpeg, options, abort,
// damaged files and header texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "PGraphic.h"
#include "formats/jpeg/jpeg.h"
#include "support/image_helpers.h"
#include "support/reference_decoders.h"
#include "support/warning_recorder.h"
#include "support/test_support.h"

namespace {

// Path of a file in the shared test image collection.
std::string Suite(const std::string& relative) { return (vt::TestImagesDir() / relative).string(); }

// The message of an EPGJPGFileFormatReaderWriter thrown by action; the tests expect an empty
// string when the action throws nothing.
std::string ErrorOf(const std::function<void()>& action) { return vt::ErrorOfClass<EPGJPGFileFormatReaderWriter>(action); }

// A picture with detail in every channel, so quality and DCT differences show.
void Paint(TPixelGraphic& g, int width, int height, TColorResolution resolution) {
  // Eight-bit pictures get a grey palette so that they are written as greyscale.
  g.SetSize(width, height, resolution);
  if (resolution == cr8Bit) g.SetPaletteIdent(pGray256);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = g.ScanLine(y);
    // A scan line holds width bytes in grey and width × 3 in colour; e.g. byte i = 1 of row y = 1
    // gets 7 + 13 + 1 = 21.
    const int span = resolution == cr8Bit ? width : width * 3;
    for (int i = 0; i < span; ++i) row[i] = static_cast<std::uint8_t>((i * 7 + y * 13 + (i * y) % 29) & 0xFF);
  }
}

// The same picture as a PPM or PGM for cjpeg.
std::string PnmOf(const TPixelGraphic& g) {
  const bool gray = g.ColorResolution() == cr8Bit;
  std::string out = (gray ? "P5\n" : "P6\n") + std::to_string(g.Width()) + " " + std::to_string(g.Height()) + "\n255\n";
  for (int y = 0; y < g.Height(); ++y) {
    const std::uint8_t* row = g.ScanLine(y);
    for (int x = 0; x < g.Width(); ++x) {
      if (gray) {
        out += static_cast<char>(row[x]);
      } else {
        // Each scan-line triple is written in reverse, third byte first, to give the R, G, B order
        // PPM expects.
        out += static_cast<char>(row[3 * x + 2]);
        out += static_cast<char>(row[3 * x + 1]);
        out += static_cast<char>(row[3 * x]);
      }
    }
  }
  return out;
}

// Writes with whatever JPEGQuality, JPEGProgressive and DCT method are set at the time.
std::vector<std::uint8_t> WriteJpeg(TPixelGraphic& g) {
  TMemoryStream stream;
  TJPGFileFormatWriter writer;
  writer.Write(stream, g);
  return stream.Data();
}

// Tests using this fixture change global writer and loader settings; TearDown puts back the values
// that the other tests rely on, even when a test fails midway.
class TJpegOptions : public ::testing::Test {
 protected:
  void TearDown() override {
    JPEGQuality = 80;
    JPEGProgressive = false;
    JPEGWriteDCTMethod = JDCT_FLOAT;
    JPEGLoadScaleDenominator = 1;
    MaxImageBytes = std::int64_t{1} << 30;
  }
};

}  // namespace

// The reader's pixels must equal djpeg's exactly; FastLoad is paired with djpeg's fast inverse
// DCT, and grey files must come in as 8-bit with the pGray256 palette.
TEST(JpegRead, PixelsEqualDjpeg) {
  VT_REQUIRE_TEST_IMAGES();
  struct TCase {
    const char* file;
    bool fastLoad;
    std::vector<std::string> djpegOptions;
    TColorResolution resolution;
  };
  const TCase cases[] = {
      {"libjpeg-turbo/testorig.jpg", false, {}, cr24Bit},
      {"libjpeg-turbo/testorig.jpg", true, {"-dct", "fast"}, cr24Bit},
      {"pillow/hopper_gray.jpg", false, {}, cr8Bit},
      {"image-rs/images/jpg/progressive/test.jpg", false, {}, cr24Bit},
      {"libjpeg-turbo/testimgari.jpg", false, {}, cr24Bit},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.fastLoad ? " FastLoad" : ""));
    TPixelGraphic g;
    g.FastLoad = c.fastLoad;
    TJPGFileFormatReader reader;
    ref::ReadInto(reader, ref::ReadBytes(Suite(c.file)), g);
    EXPECT_EQ(g.ColorResolution(), c.resolution);
    if (c.resolution == cr8Bit) {
      EXPECT_EQ(g.PaletteIdent(), pGray256);
    }
    const ref::TRaw expected = ref::DecodeWithDjpeg(Suite(c.file), c.djpegOptions);
    ASSERT_FALSE(expected.Empty());
    EXPECT_EQ(ref::MaxDifference(ref::RgbOf(g), expected), 0);
  }
  // The fast inverse DCT really is another one.
  EXPECT_GT(ref::MaxDifference(ref::DecodeWithDjpeg(Suite("libjpeg-turbo/testorig.jpg")),
                              ref::DecodeWithDjpeg(Suite("libjpeg-turbo/testorig.jpg"), {"-dct", "fast"})),
            0);
}

// With the same settings, the writer's output must equal cjpeg's byte for byte, and reading it
// back must equal djpeg's decoding of the same bytes.
TEST_F(TJpegOptions, WriterMatchesCjpegAndReadsBack) {
  struct TCase {
    TColorResolution resolution;
    int quality;
    bool progressive;
  };
  const TCase cases[] = {{cr24Bit, 80, false}, {cr24Bit, 15, false}, {cr24Bit, 100, true},
                         {cr8Bit, 80, false},  {cr8Bit, 50, true}};
  vt::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE("bits " + std::to_string(BitCount(c.resolution)) + " quality " + std::to_string(c.quality) +
                 (c.progressive ? " progressive" : ""));
    TPixelGraphic g;
    Paint(g, 61, 37, c.resolution);
    JPEGQuality = static_cast<std::uint8_t>(c.quality);
    JPEGProgressive = c.progressive;
    const auto ours = WriteJpeg(g);

    // cjpeg with the same settings (baseline tables forced) writes the same bytes.
    const std::string pnm = dir.File("in.pnm");
    {
      const std::string data = PnmOf(g);
      ref::WriteBytes(pnm, {data.begin(), data.end()});
    }
    // Float DCT matches JDCT_FLOAT, the method TearDown restores.
    std::vector<std::string> argv{"cjpeg", "-quality", std::to_string(c.quality), "-baseline", "-dct", "float"};
    if (c.progressive) argv.push_back("-progressive");
    argv.push_back(pnm);
    std::string cjpegOut;
    ASSERT_EQ(vt::RunCommand(argv, &cjpegOut), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(cjpegOut.begin(), cjpegOut.end()), ours);

    // djpeg and the reader decode the file alike; the header says what was written.
    const std::string file = dir.File("out.jpg");
    ref::WriteBytes(file, ours);
    TPixelGraphic back;
    TJPGFileFormatReader reader;
    ref::ReadInto(reader, ours, back);
    EXPECT_EQ(back.ColorResolution(), c.resolution);
    EXPECT_EQ(ref::MaxDifference(ref::RgbOf(back), ref::DecodeWithDjpeg(file)), 0);
    TMemoryStream stream(ours);
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
    EXPECT_EQ(info.SubformatText, std::string("JFIF, ") + (c.resolution == cr8Bit ? "GrayScale" : "YCbCr") +
                                      (c.progressive ? ", Progressive" : ""));
  }
}

// Setting abort from step 40 on must stop the read without an error, call OnProgressEnd once and
// keep a 227 x 149 picture whose first 40 rows are decoded and whose last row is still black.
TEST(JpegRead, AbortThroughProgressEndsWithoutError) {
  VT_REQUIRE_TEST_IMAGES();
  TPixelGraphic g;
  int lastStep = 0, lastMax = 0, ends = 0;
  g.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    lastStep = step;
    lastMax = max;
    abort = step >= 40;
  };
  g.OnProgressEnd = [&](TPixelGraphic*) { ++ends; };
  TJPGFileFormatReader reader;
  ASSERT_NO_THROW(ref::ReadInto(reader, ref::ReadBytes(Suite("libjpeg-turbo/testorig.jpg")), g));
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(lastMax, 149);
  EXPECT_GE(lastStep, 40);
  EXPECT_LT(lastStep, 149);
  const ref::TRaw full = ref::DecodeWithDjpeg(Suite("libjpeg-turbo/testorig.jpg"));
  const ref::TRaw got = ref::RgbOf(g);
  EXPECT_EQ(std::memcmp(got.pixels.data(), full.pixels.data(), 40u * 227 * 3), 0) << "rows read keep their pixels";
  const std::uint8_t* last = got.At(0, 148);
  EXPECT_EQ(std::count(last, last + 227 * 3, 0), 227 * 3) << "rows not read stay black";
}

TEST(JpegRead, TruncatedFileFollowsWarningAction) {
  VT_REQUIRE_TEST_IMAGES();
  auto data = ref::ReadBytes(Suite("libjpeg-turbo/testorig.jpg"));
  data.resize(data.size() * 6 / 10);
  const ref::TRaw full = ref::DecodeWithDjpeg(Suite("libjpeg-turbo/testorig.jpg"));
  struct TCase {
    TPGWarningAction action;
    TWarningAnswer answer;
    std::string error;
    std::size_t boxes;
  };
  const TCase cases[] = {
      {pgwaIgnore, TWarningAnswer::OK, "", 0},
      {pgwaOKBox, TWarningAnswer::OK, "", 1},
      {pgwaOKCancelBox, TWarningAnswer::OK, "", 1},
      {pgwaOKCancelBox, TWarningAnswer::Cancel, "JPG: Operation aborted on user request", 1},
      {pgwaRaise, TWarningAnswer::OK, "JPG: Premature end of JPEG file", 0},
  };
  for (const auto& c : cases) {
    // Gives each case a distinct number, action × 10 + answer.
    SCOPED_TRACE(static_cast<int>(c.action) * 10 + static_cast<int>(c.answer));
    vt::TWarningRecorder recorder(c.answer);
    TPixelGraphic g;
    g.ReadWarningAction = c.action;
    TJPGFileFormatReader reader;
    // Cancel and pgwaRaise turn the warning into an exception; the other cases finish with a
    // partial picture.
    EXPECT_EQ(ErrorOf([&] { ref::ReadInto(reader, data, g); }), c.error);
    ASSERT_EQ(recorder.boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(recorder.boxes[0].caption, "JPG Warning");
      EXPECT_EQ(recorder.boxes[0].text, "Premature end of JPEG file");
    }
    if (c.error.empty()) {
      // The part of the file that is there decodes as in the whole file.
      ASSERT_EQ(g.Width(), 227);
      // The first 32 rows, as 227 × 3 bytes each, must equal the full decoding.
      EXPECT_EQ(std::memcmp(ref::RgbOf(g).pixels.data(), full.pixels.data(), 32u * 227 * 3), 0);
    }
  }
}

// A frame header may claim 18000 x 18000 pixels in a file of a few hundred
// bytes; progressive files would make the library hold about twice the
// picture as well. The picture is sized only when the compressed data left
// could plausibly stand for it, whatever the warning action; a flat picture
// compressed as well as it goes still reads.
TEST_F(TJpegOptions, HugeFramesNeedDataThatCanFillThem) {
  // A 16 x 16 file is written baseline and then progressive, and its frame header (SOF0 FFC0 or
  // SOF2 FFC2) is patched to claim 18000 x 18000.
  TPixelGraphic small;
  Paint(small, 16, 16, cr24Bit);
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    JPEGProgressive = progressive;
    auto file = WriteJpeg(small);
    const std::uint8_t frame = progressive ? 0xC2 : 0xC0;
    bool patched = false;
    for (std::size_t i = 0; i + 9 < file.size() && !patched; ++i)
      if (file[i] == 0xFF && file[i + 1] == frame) {
        // After the marker come a 2-byte length and a precision byte, so bytes 5-6 hold the height
        // and 7-8 the width, both big-endian.
        file[i + 5] = file[i + 7] = 0x46;  // 18000 = 0x4650
        file[i + 6] = file[i + 8] = 0x50;
        patched = true;
      }
    ASSERT_TRUE(patched);
    ASSERT_LT(file.size(), 2000u);
    TJPGFileFormatReader reader;
    // Also when decoded at an eighth of the size (thumbnails): the library
    // still holds the whole coded picture.
    for (int denominator : {1, 8}) {
      JPEGLoadScaleDenominator = denominator;
      TPixelGraphic g;
      g.ReadWarningAction = pgwaIgnore;
      // Even with warnings ignored the read ends in an error and leaves the picture empty.
      EXPECT_EQ(ErrorOf([&] { ref::ReadInto(reader, file, g); }), "JPG: Premature end of JPEG file") << denominator;
      EXPECT_TRUE(g.Empty());
    }
    JPEGLoadScaleDenominator = 1;

    TPixelGraphic flat;
    // 2600 × 2400 × 3 = 18,720,000 bytes of one colour, which compresses to far less data per
    // pixel than a detailed picture.
    flat.SetSize(2600, 2400, cr24Bit);  // 18.7 MB of pixels
    TPixelGraphic back;
    ref::ReadInto(reader, WriteJpeg(flat), back);
    EXPECT_EQ(back.Width(), 2600);
  }
}

TEST(JpegInfo, HeaderTexts) {
  VT_REQUIRE_TEST_IMAGES();
  struct TCase {
    const char* file;
    int bits;
    const char* colors;
    const char* subformat;
  };
  const TCase cases[] = {
      {"libjpeg-turbo/testorig.jpg", 24, "16.7M", "JFIF, YCbCr"},
      {"pillow/hopper_gray.jpg", 8, "256", "JFIF, GrayScale"},
      {"image-rs/images/jpg/progressive/test.jpg", 24, "16.7M", "JFIF, YCbCr, Progressive"},
      {"pillow/pil_sample_rgb.jpg", 24, "16.7M", "JFIF, Adope, YCbCr"},
      {"pillow/pil_sample_cmyk.jpg", 32, "4294.9M", "Adope, YCbCrK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TFileInfo info;
    std::string format;
    ASSERT_TRUE(GetFileInfoByName(Suite(c.file), 0, info, format));
    EXPECT_EQ(format, "JPEG (JFIF compliant)");
    EXPECT_EQ(info.BitsPerPixel, c.bits);
    EXPECT_EQ(info.ColorsText, c.colors);
    EXPECT_EQ(info.SubformatText, c.subformat);
  }
}

// Each action must end in exactly its listed message.
TEST_F(TJpegOptions, Errors) {
  VT_REQUIRE_TEST_IMAGES();
  TJPGFileFormatReader reader;
  const auto cmyk = ref::ReadBytes(Suite("pillow/pil_sample_cmyk.jpg"));
  TPixelGraphic small;
  Paint(small, 8, 8, cr24Bit);
  auto huge = WriteJpeg(small);
  // Claim 60000 x 60000 pixels in the frame header (FFC0, length, precision, height, width).
  for (std::size_t i = 0; i + 9 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      // 0xEA60 = 60000 for both the height and the width.
      huge[i + 5] = huge[i + 7] = 0xEA;
      huge[i + 6] = huge[i + 8] = 0x60;
      break;
    }
  const std::string gif = "GIF89a not a JPEG at all";
  const std::vector<std::uint8_t> garbage(gif.begin(), gif.end());

  const std::pair<std::function<void()>, std::string> cases[] = {
      {[&] {
         TPixelGraphic g;
         TMemoryStream s(cmyk);
         reader.Read(s, g, 1);
       },
       "JPG: Index invalid"},
      {[&] {
         TMemoryStream s(cmyk);
         TFileInfo info;
         reader.GetInfo(s, 1, info);
       },
       "JPG: Invalid value for Index"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, cmyk, g);
       },
       "JPG: Not supported subformat"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, huge, g);
       },
       "JPG: CreateDIBSection failed"},
      {[&] {
         TPixelGraphic g;
         ref::ReadInto(reader, garbage, g);
       },
       "JPG: Not a JPEG file: starts with 0x47 0x49"},
      {[&] {
         TPixelGraphic g;
         // A 4-bit picture cannot be written; only the 8-bit and 24-bit resolutions used above go
         // through the writer.
         g.SetSize(4, 4, cr4Bit);
         g.SetPaletteIdent(pGray16);
         WriteJpeg(g);
       },
       "JPG: Invalid value for BitCount"},
  };
  for (const auto& [action, text] : cases) EXPECT_EQ(ErrorOf(action), text);
}
