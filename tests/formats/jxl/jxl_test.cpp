// JPEG XL files made by cjxl, read by the engine and compared with their
// sources and with djxl: lossless and lossy, alpha, gray, an animation; a
// cut file and a header that claims a huge picture.
#include <gtest/gtest.h>

#include "formats/jxl/jxl.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

// Reads image `index` of an in-memory JPEG XL onto `background`. With the default pgwaRaise, a
// truncated file ends in an exception ("JXL: Unexpected end of file" in the cut-file test). With
// pgwaIgnore the reader returns what it decoded.
std::unique_ptr<TPixelGraphic> ReadJxl(const vt::Bytes& data, int index = 0, TRGB background = 0,
                                       TPGWarningAction action = pgwaRaise) {
  TJXLFileFormatReader reader;
  return vt::ReadOnto(reader, data, background, index, action);
}

// Each source is encoded by cjxl at its distance. Distance 0 is lossless, so the engine must equal
// the source exactly. Every case must also stay within one 8-bit step of djxl's decoding of the
// same file.
TEST(JxlReader, FilesOfCjxlReadAsTheirSourcesAndAsDjxlDecodesThem) {
  VT_REQUIRE_PROGRAMS("cjxl", "djxl");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("opaque.png"), 83, 59, false));
  ASSERT_TRUE(vt::WritePatternPng(dir.File("alpha.png"), 83, 59, true));
  // The gray source is made from the opaque pattern, so the gray case covers the same picture in
  // one channel.
  ASSERT_TRUE(vt::RunTool({"convert", dir.File("opaque.png"), "-colorspace", "Gray", dir.File("gray.png")}));
  struct Case {
    const char* source;
    const char* distance;
    const char* subformat;
    TColorResolution resolution;
  } cases[] = {
      {"opaque.png", "0", "8-bit", cr24Bit},
      {"opaque.png", "1.5", "8-bit, XYB", cr24Bit},
      {"alpha.png", "0", "8-bit, alpha", cr24Bit},
      {"alpha.png", "1", "8-bit, alpha, XYB", cr24Bit},
      {"gray.png", "0", "8-bit, gray", cr8Bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -d " + c.distance);
    std::string why;
    // Each case overwrites x.jxl, and the engine reads the bytes taken from it right after this.
    ASSERT_TRUE(vt::RunTool({"cjxl", dir.File(c.source), dir.File("x.jxl"), "-d", c.distance}, &why)) << why;
    const vt::Bytes data = ref::ReadBytes(dir.File("x.jxl"));
    TFileInfo info;
    std::string format;
    ASSERT_TRUE(GetFileInfoByName(dir.File("x.jxl"), 0, info, format));
    EXPECT_EQ(format, "JPEG XL");
    EXPECT_EQ(info.SubformatText, c.subformat);
    const ref::TRaw source = ref::DecodeWithPillow(dir.File(c.source));
    // djxl's output is read through a PNG, the same path every case uses, so only the two decoders
    // differ.
    const ref::TRaw djxl = ref::DecodeThroughPng({"djxl", dir.File("x.jxl"), dir.File("d.png")}, dir.File("d.png"));
    ASSERT_FALSE(djxl.Empty());
    // Black and a coloured background give the alpha cases two different compositions to match. An
    // opaque case must come out the same on both.
    for (TRGB background : {TRGB{0}, TRGB{0x2080F0}}) {
      const auto g = ReadJxl(data, 0, background);
      EXPECT_EQ(g->ColorResolution(), c.resolution);
      EXPECT_LE(vt::DifferenceFromComposed(*g, djxl, background), 1);
      // Only the lossless cases are compared with the source, and they must show no difference at
      // all.
      if (std::string(c.distance) == "0") EXPECT_EQ(vt::DifferenceFromComposed(*g, source, background), 0);
    }
  }
}

// A GIF of three flat frames (100, 200 and 50 ms) made into a lossless animation.
class JxlAnimation : public ::testing::Test {
 protected:
  // Pillow writes the three-frame GIF, and cjxl turns it into a lossless animation. Skipping
  // inside SetUp skips every test of the fixture.
  void SetUp() override {
    if (!vt::HaveProgram("cjxl")) GTEST_SKIP() << "cjxl is not installed";
    ASSERT_TRUE(vt::RunTool({"/usr/bin/python3", "-c",
                             "import sys\nfrom PIL import Image\n"
                             "frames = [Image.new('RGB', (24, 16), c) for c in ((255, 0, 0), (0, 255, 0), (0, 0, 255))]\n"
                             "frames[0].save(sys.argv[1], save_all=True, append_images=frames[1:], duration=[100, 200, 50], loop=0)",
                             fDir.File("a.gif")}));
    std::string why;
    ASSERT_TRUE(vt::RunTool({"cjxl", fDir.File("a.gif"), fDir.File("a.jxl"), "-d", "0"}, &why)) << why;
    fData = ref::ReadBytes(fDir.File("a.jxl"));
  }
  // The directory lives as long as the fixture, so a.jxl stays on disk while each test runs.
  vt::TempDir fDir;
  vt::Bytes fData;
};

// Frames are read as separate images by index. TRGB keeps red in the low byte, so the list is red,
// green and blue, in the GIF's frame order. Index 3 lies past the last frame and must fail.
TEST_F(JxlAnimation, FramesAreImagesOfTheFile) {
  TJXLFileFormatReader reader;
  TMemoryStream stream(fData);
  TFileInfo info;
  reader.GetInfo(stream, 0, info);
  EXPECT_EQ(info.ImageCount, 3);
  EXPECT_NE(info.SubformatText.find("animated"), std::string::npos);
  const TRGB colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadJxl(fData, i)->Colors(5, 5), colours[i]) << i;
  EXPECT_EQ(vt::ErrorOfClass<EPGJXLFileFormatReader>([&] { ReadJxl(fData, 3); }), "JXL: Index invalid");
}

// NextFrame returns the delay of the frame it just produced, in milliseconds. After the third
// frame it starts again at the first, so seven calls give 100, 200, 50 twice and then 100.
// LoopCount is the 0 that the GIF's loop=0 asked for.
TEST_F(JxlAnimation, PlaysFramesWithTheirDelaysAndLoops) {
  TJXLFileFormatReader reader;
  auto animation = reader.OpenAnimation(fData, 0);
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->FrameCount(), 3);
  EXPECT_EQ(animation->LoopCount(), 0);
  TPixelGraphic frame;
  const int delays[] = {100, 200, 50, 100, 200, 50, 100};
  const TRGB colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(animation->NextFrame(frame), delays[i]) << i;
    EXPECT_EQ(frame.Colors(20, 10), colours[i % 3]) << i;
  }
}

TEST(JxlReader, ACutFileShowsWhatWasDecoded) {
  VT_REQUIRE_PROGRAMS("cjxl");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 512, 384, false));
  // The file is lossy and progressive, so a cut one still carries coarse passes for the whole
  // picture.
  ASSERT_TRUE(vt::RunTool({"cjxl", dir.File("p.png"), dir.File("p.jxl"), "-d", "1", "--progressive"}));
  const vt::Bytes whole = ref::ReadBytes(dir.File("p.jxl"));
  const auto full = ReadJxl(whole);
  // Keeps the first 70% of the bytes; for example, a 10000-byte file keeps 7000 bytes.
  const vt::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 7 / 10));
  // The first groups in full, the rest from the early passes of the
  // progressive file: the whole picture, coarser where the data ended.
  const auto part = ReadJxl(cut, 0, 0, pgwaIgnore);
  ASSERT_EQ(part->Width(), 512);
  int worstTopLeft = 0;
  // Compares the top-left 128 x 128 pixels channel by channel, shifting out blue, green and red.
  // That area is decoded in full, so it may differ from the whole file by at most 2 steps.
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      for (int shift : {0, 8, 16})
        worstTopLeft = std::max(worstTopLeft, std::abs(int((part->Colors(x, y) >> shift) & 255) -
                                                       int((full->Colors(x, y) >> shift) & 255)));
  EXPECT_LE(worstTopLeft, 2);
  // The rest is only required to be close on average, since it comes from early passes.
  EXPECT_LT(vt::MeanDifference(ref::RgbOf(*part), ref::RgbOf(*full)), 30.0);
  // The same cut bytes read with the default warning action must end in the truncation message
  // instead of a partial picture.
  EXPECT_EQ(vt::ErrorOfClass<EPGJXLFileFormatReader>([&] { ReadJxl(cut); }), "JXL: Unexpected end of file");
  // Three bytes, too short even for a size header, give the same message.
  EXPECT_EQ(vt::ErrorOfClass<EPGJXLFileFormatReader>([&] { ReadJxl(vt::Bytes(whole.begin(), whole.begin() + 3)); }),
            "JXL: Unexpected end of file");
}

// A bare code stream whose size header claims 16384 x 16384 pixels, with
// default metadata and nothing else.
vt::Bytes HugeHeader() {
  // The bits are listed in reading order and packed least significant first. The 18 bits store
  // 16383, one less than the 16384 the test expects.
  std::vector<int> bits = {0, 0, 1};                      // not small; ysize from 18 bits
  for (int i = 0; i < 18; ++i) bits.push_back((16383 >> i) & 1);
  for (int b : {1, 0, 0}) bits.push_back(b);              // ratio 1: square
  bits.push_back(1);                                      // all metadata default
  vt::Bytes data = {0xFF, 0x0A};
  // The 25 bits fill four bytes after the two signature bytes. Bits past the end of the list leave
  // the last byte's high bits zero.
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    std::uint8_t byte = 0;
    for (std::size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= static_cast<std::uint8_t>(bits[i + j] << j);
    data.push_back(byte);
  }
  // The 16 zero bytes give the reader something past the header, but far too little for 16384 x
  // 16384 pixels.
  data.resize(data.size() + 16, 0);
  return data;
}

// GetInfo reports the size the header claims. A full read must refuse with "Not enough image data"
// rather than go on to decode a picture the data cannot hold.
TEST(JxlReader, AHugePictureOfAFewBytesIsNotBelieved) {
  const vt::Bytes tiny = HugeHeader();
  TJXLFileFormatReader reader;
  TMemoryStream stream(tiny);
  TFileInfo info;
  reader.GetInfo(stream, 0, info);
  EXPECT_EQ(info.Width, 16384);
  EXPECT_EQ(info.Height, 16384);
  EXPECT_EQ(vt::ErrorOfClass<EPGJXLFileFormatReader>([&] { ReadJxl(tiny); }), "JXL: Not enough image data");
}

TEST(JxlReader, KeepsTheFilesProfileReachable) {
  VT_REQUIRE_TEST_IMAGES();
  // A lossless case whose original profile is not sRGB.
  const auto file = vt::TestImagesDir() / "jxl-conformance/testcases/lz77_flower/input.jxl";
  TFileStream stream(file.string(), TFileMode::OpenRead);
  const TPictureMetadata metadata = ReadJxlMetadata(stream);
  // An ICC profile starts with a 128-byte header, so anything shorter could not hold the signature
  // checked next.
  ASSERT_GT(metadata.icc.size(), 128u);
  EXPECT_EQ(std::string(metadata.icc.begin() + 36, metadata.icc.begin() + 40), "acsp");  // an ICC profile's signature
}

}  // namespace
