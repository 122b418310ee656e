// HEIF/HEIC files made by heif-enc, read by the engine and compared with
// heif-convert (libheif's own decoder): 8 and 10 bits, alpha, several
// pictures in one file, metadata; the picture's own rotation through an
// AVIF file of the suite (libheif reads those too).
#include <gtest/gtest.h>

#include "formats/heif/heif.h"
#include "formats/heif/heif_properties.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

ref::TRaw HeifConvert(const std::string& file, const vt::TempDir& dir) {
  return ref::DecodeThroughPng({"heif-convert", file, dir.File("hc.png")}, dir.File("hc.png"));
}

std::unique_ptr<TPixelGraphic> ReadHeif(const vt::Bytes& data, int index = 0, TRGB background = 0) {
  THEIFFileFormatReader reader;
  return vt::ReadOnto(reader, data, background, index);
}

TEST(HeifReader, FilesOfHeifEncReadAsHeifConvertDecodesThem) {
  VT_REQUIRE_PROGRAMS("heif-enc", "heif-convert", "convert");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("opaque.png"), 96, 64, false));
  ASSERT_TRUE(vt::WritePatternPng(dir.File("alpha.png"), 96, 64, true));
  ASSERT_TRUE(vt::RunTool({"convert", dir.File("opaque.png"), "-depth", "16", "PNG48:" + dir.File("deep.png")}));
  struct Case {
    const char* source;
    std::vector<std::string> options;
    const char* subformat;
    int tolerance;
  } cases[] = {
      {"opaque.png", {"-q", "80"}, "8-bit, heic", 0},
      {"opaque.png", {"-L", "-p", "chroma=444"}, "8-bit, heic", 0},
      {"alpha.png", {"-q", "90"}, "8-bit, heic, alpha", 0},
      // heif-convert writes 16 bits where the engine rounds to 8.
      {"deep.png", {"-b", "10"}, "10-bit, heic", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.options[0]);
    std::vector<std::string> argv{"heif-enc"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {dir.File(c.source), "-o", dir.File("x.heic")});
    std::string why;
    ASSERT_TRUE(vt::RunTool(argv, &why)) << why;
    TFileInfo info;
    std::string format;
    ASSERT_TRUE(GetFileInfoByName(dir.File("x.heic"), 0, info, format));
    EXPECT_EQ(format, "High Efficiency Image File Format");
    EXPECT_EQ(info.SubformatText, c.subformat);
    EXPECT_EQ(info.Width, 96);
    EXPECT_EQ(info.Height, 64);
    const ref::TRaw reference = HeifConvert(dir.File("x.heic"), dir);
    ASSERT_FALSE(reference.Empty());
    for (TRGB background : {TRGB{0}, TRGB{0xC08040}}) {
      const auto g = ReadHeif(ref::ReadBytes(dir.File("x.heic")), 0, background);
      EXPECT_LE(vt::DifferenceFromComposed(*g, reference, background), c.tolerance);
    }
  }
}

TEST(HeifReader, EveryTopLevelPictureIsAnImageThePrimaryFirst) {
  VT_REQUIRE_PROGRAMS("heif-enc");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("red.png"), 64, 64, 0xFF0000));
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("blue.png"), 32, 48, 0x0000FF));
  ASSERT_TRUE(vt::RunTool({"heif-enc", "-q", "90", dir.File("red.png"), dir.File("blue.png"), "-o", dir.File("two.heic")}));
  const vt::Bytes data = ref::ReadBytes(dir.File("two.heic"));
  THEIFFileFormatReader reader;
  TMemoryStream stream(data);
  TFileInfo info;
  reader.GetInfo(stream, 1, info);
  EXPECT_EQ(info.ImageCount, 2);
  EXPECT_EQ(info.Width, 32);
  EXPECT_EQ(info.Height, 48);
  const auto first = ReadHeif(data, 0), second = ReadHeif(data, 1);
  EXPECT_EQ(first->Width(), 64);
  EXPECT_EQ(second->Width(), 32);
  EXPECT_NEAR(int(RedOf(first->Colors(10, 10))), 255, 6);
  EXPECT_NEAR(int(BlueOf(second->Colors(10, 10))), 255, 6);
  EXPECT_EQ(vt::ErrorOfClass<EPGHEIFFileFormatReader>([&] { ReadHeif(data, 2); }), "HEIF: Index invalid");
  // A file cut short ends in the format's message.
  EXPECT_EQ(vt::ErrorOfClass<EPGHEIFFileFormatReader>([&] { ReadHeif(vt::Bytes(data.begin(), data.begin() + data.size() / 2)); })
                .rfind("HEIF: ", 0),
            0u);
}

// libheif's AV1 decoder runs without a frame size limit: AV1 pictures are
// the AVIF reader's, which sets one.
TEST(HeifReader, LeavesAv1PicturesToTheAvifReader) {
  VT_REQUIRE_TEST_IMAGES();
  const auto file = vt::TestImagesDir() / "av1-avif/testFiles/Link-U/kimono.rotate90.avif";
  EXPECT_EQ(vt::ErrorOfClass<EPGHEIFFileFormatReader>([&] { ReadHeif(ref::ReadBytes(file.string())); }),
            "HEIF: Not supported subformat (AV1 in a HEIF file)");
  TPixelGraphic g;
  g.LoadFromFile(file.string());  // by content: the AVIF reader
  EXPECT_EQ(g.Width(), 722);
}

// The picture size the HEVC parameter set declares, which the decoder
// allocates by.
TEST(HeifProperties, ReadsThePictureSizeOfHevcParameterSets) {
  VT_REQUIRE_PROGRAMS("heif-enc");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 200, 120, false));
  ASSERT_TRUE(vt::RunTool({"heif-enc", dir.File("p.png"), "-o", dir.File("p.heic")}));
  const THeifCodedFacts facts = ScanHeifCodedFacts(ref::ReadBytes(dir.File("p.heic")));
  EXPECT_FALSE(facts.av1);
  // x265 codes whole 8 x 8 blocks at least: 200 x 120 exactly here.
  EXPECT_EQ(facts.largestPictureSamples, 200 * 120);
  // A cut or foreign file gives nothing rather than garbage.
  EXPECT_EQ(ScanHeifCodedFacts(vt::Bytes(40, 0xFF)).largestPictureSamples, 0);
}

TEST(HeifReader, KeepsTheFilesProfileAndExifReachable) {
  VT_REQUIRE_PROGRAMS("heif-enc");
  vt::TempDir dir;
  // A JPEG with an Exif block and a profile: heif-enc carries both over.
  ASSERT_TRUE(vt::RunTool({"/usr/bin/python3", "-c",
                           "import sys\nfrom PIL import Image\n"
                           "exif = b'MM\\x00*\\x00\\x00\\x00\\x08\\x00\\x00' + b'vistamo' * 4\n"
                           "icc = bytes(range(256)) * 2\n"
                           "Image.new('RGB', (64, 64), (9, 99, 199)).save(sys.argv[1], exif=b'Exif\\x00\\x00' + exif, icc_profile=icc)",
                           dir.File("m.jpg")}));
  ASSERT_TRUE(vt::RunTool({"heif-enc", dir.File("m.jpg"), "-o", dir.File("m.heic")}));
  TFileStream stream(dir.File("m.heic"), TFileMode::OpenRead);
  const TPictureMetadata metadata = ReadHeifMetadata(stream);
  std::vector<std::uint8_t> icc;
  for (int i = 0; i < 2; ++i)
    for (int b = 0; b < 256; ++b) icc.push_back(static_cast<std::uint8_t>(b));
  EXPECT_EQ(metadata.icc, icc);
  const std::string exif(metadata.exif.begin(), metadata.exif.end());
  EXPECT_NE(exif.find("vistamovistamo"), std::string::npos);
}

}  // namespace
