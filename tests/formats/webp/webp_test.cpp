// WebP files made by libwebp's own tools (cwebp, img2webp, webpmux), read by
// the engine and compared with dwebp; the writer's files read back by dwebp.
#include <gtest/gtest.h>

#include <map>

#include "formats/webp/webp.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

// Decodes the file with dwebp into a PNG in dir and reads that PNG back as the raw reference. The
// PNG is overwritten on every call.
ref::TRaw Dwebp(const std::string& file, const vt::TempDir& dir) {
  return ref::DecodeThroughPng({"dwebp", "-quiet", file, "-o", dir.File("dwebp.png")}, dir.File("dwebp.png"));
}

TEST(WebPReader, FilesOfCwebpReadAsDwebpDecodesThem) {
  VT_REQUIRE_PROGRAMS("cwebp", "dwebp");
  vt::TempDir dir;
  // 101 × 67 pattern images, one opaque and one with alpha, are the sources cwebp encodes for each
  // case.
  ASSERT_TRUE(vt::WritePatternPng(dir.File("opaque.png"), 101, 67, false));
  ASSERT_TRUE(vt::WritePatternPng(dir.File("alpha.png"), 101, 67, true));
  struct Case {
    const char* source;
    std::vector<std::string> options;
    const char* subformat;
  } cases[] = {
      {"opaque.png", {"-q", "80"}, "lossy"},
      {"opaque.png", {"-lossless"}, "lossless"},
      {"opaque.png", {"-near_lossless", "40"}, "lossless"},
      {"alpha.png", {"-q", "70"}, "lossy, alpha"},
      {"alpha.png", {"-lossless", "-exact"}, "lossless, alpha"},
  };
  TWEBPFileFormatReader reader;
  for (const Case& c : cases) {
    // The source name and first option are enough to tell the five cases apart.
    SCOPED_TRACE(std::string(c.source) + " " + c.options[0]);
    std::vector<std::string> argv{"cwebp", "-quiet"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {dir.File(c.source), "-o", dir.File("x.webp")});
    std::string why;
    ASSERT_TRUE(vt::RunTool(argv, &why)) << why;
    const vt::Bytes data = ref::ReadBytes(dir.File("x.webp"));
    TMemoryStream stream(data);
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
    // GetInfo must name the coding: near-lossless output still reads as lossless, and sources with
    // alpha add ", alpha".
    EXPECT_EQ(info.SubformatText, c.subformat);
    EXPECT_EQ(info.Width, 101);
    EXPECT_EQ(info.Height, 67);
    // Uses two backgrounds, black and a light blue, so alpha is composed onto a nonzero colour
    // too. dwebp's decoding is composed onto the same background and must match exactly.
    for (TRGB background : {TRGB{0}, TRGB{0x40C0FF}})
      EXPECT_EQ(vt::DifferenceFromComposed(*vt::ReadOnto(reader, data, background), Dwebp(dir.File("x.webp"), dir),
                                           background),
                0);
  }
}

// Frames of three flat colours: the second half transparent on its right,
// the third a small change only, with delays of 100, 250 and 40 ms.
class WebPAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here skips the whole test. Frame 2's right half, x 20 to 39, is transparent; frame
    // 3 has a white square at x and y 5 to 9.
    if (!vt::HaveProgram("img2webp")) GTEST_SKIP() << "img2webp is not installed";
    ASSERT_TRUE(vt::WriteFlatPng(fDir.File("f1.png"), 40, 30, 0xFF0000));
    ASSERT_TRUE(vt::RunTool({"/usr/bin/python3", "-c",
                             "import sys\nfrom PIL import Image\n"
                             "im = Image.new('RGBA', (40, 30), (0, 0, 255, 255))\n"
                             "im.paste((0, 0, 0, 0), (20, 0, 40, 30))\nim.save(sys.argv[1])",
                             fDir.File("f2.png")}));
    ASSERT_TRUE(vt::RunTool({"/usr/bin/python3", "-c",
                             "import sys\nfrom PIL import Image\n"
                             "im = Image.new('RGB', (40, 30), (0, 255, 0))\n"
                             "im.paste((255, 255, 255), (5, 5, 10, 10))\nim.save(sys.argv[1])",
                             fDir.File("f3.png")}));
    std::string why;
    // Frames are lossless, each with the delay given by the -d before it. -loop 0 asks for endless
    // looping, which LoopCount reports as 0.
    ASSERT_TRUE(vt::RunTool({"img2webp", "-lossless", "-loop", "0", "-d", "100", fDir.File("f1.png"), "-d", "250",
                             fDir.File("f2.png"), "-d", "40", fDir.File("f3.png"), "-o", fDir.File("anim.webp")},
                            &why))
        << why;
    fData = ref::ReadBytes(fDir.File("anim.webp"));
  }
  vt::TempDir fDir;
  vt::Bytes fData;
  TWEBPFileFormatReader fReader;
};

TEST_F(WebPAnimation, FramesAreImagesComposedOnTheCanvas) {
  TMemoryStream stream(fData);
  TFileInfo info;
  fReader.GetInfo(stream, 0, info);
  EXPECT_EQ(info.ImageCount, 3);
  EXPECT_EQ(info.SubformatText, "mixed, animated");  // frames may mix codings
  // As the labels show, a TRGB keeps red in its low byte: 0x0000FF is red and 0xFF0000 is blue.
  struct Expect {
    int index, x, y;
    TRGB colour;
  } expects[] = {
      {0, 3, 3, 0x0000FF},    // red
      {1, 3, 3, 0xFF0000},    // blue
      {1, 30, 3, 0x00FF00},   // transparent: the background (green here)
      {2, 7, 7, 0xFFFFFF},    // white square
      {2, 30, 20, 0x00FF00},  // green
  };
  for (const Expect& e : expects) {
    // Each frame index is read on its own, composed on the 40 × 30 canvas over green, so frame 1's
    // transparent half shows green.
    const auto g = vt::ReadOnto(fReader, fData, 0x00FF00, e.index);
    ASSERT_EQ(g->Width(), 40);
    EXPECT_EQ(g->Colors(e.x, e.y), e.colour) << "frame " << e.index << " at " << e.x << "," << e.y;
  }
  TMemoryStream s(fData);
  TPixelGraphic g;
  // Index 3 is one past the last frame. BeginUpdate and EndUpdate bracket the failing read.
  g.BeginUpdate();
  EXPECT_EQ(vt::ErrorOfClass<EPGWEBPFileFormatReaderWriter>([&] { fReader.Read(s, g, 3); }), "WEBP: Index invalid");
  g.EndUpdate();
}

TEST_F(WebPAnimation, PlaysFramesWithTheirDelaysAndLoops) {
  auto animation = fReader.OpenAnimation(fData, 0x000000);
  ASSERT_TRUE(animation);
  EXPECT_EQ(animation->FrameCount(), 3);
  EXPECT_EQ(animation->LoopCount(), 0);
  TPixelGraphic frame;
  // Five calls wrap past the third frame, so frames 0 and 1 come round again. NextFrame returns
  // each frame's delay in milliseconds.
  const int delays[] = {100, 250, 40, 100, 250};
  const TRGB colours[] = {0x0000FF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF0000};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(animation->NextFrame(frame), delays[i]) << i;
    // (30, 25) lies in frame 2's transparent half, which shows 0 over the black background. At (1,
    // 1) every frame shows its flat colour, outside frame 3's white square.
    EXPECT_EQ(frame.Colors(30, 25), i % 3 == 1 ? 0 : colours[i]) << i;  // frame 2: transparent onto black
    EXPECT_EQ(frame.Colors(1, 1), colours[i]) << i;
  }
  // The engine-wide entry point finds the animation by the file's content.
  ref::WriteBytes(fDir.File("clip.bin"), fData);
  // The .bin extension names no format, so the engine-wide OpenAnimation must recognise WebP from
  // the bytes.
  EXPECT_TRUE(OpenAnimation(fDir.File("clip.bin"), 0));
}

TEST(WebPReader, StillPicturesAndOtherFilesHaveNoAnimation) {
  VT_REQUIRE_PROGRAMS("cwebp");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 20, 10, false));
  ASSERT_TRUE(vt::RunTool({"cwebp", "-quiet", dir.File("p.png"), "-o", dir.File("p.webp")}));
  TWEBPFileFormatReader reader;
  // A still WebP yields no animation object rather than an error. The engine-wide call likewise
  // returns none for both the still WebP and the PNG; only the WebP reader, handed PNG bytes,
  // throws.
  EXPECT_EQ(reader.OpenAnimation(ref::ReadBytes(dir.File("p.webp")), 0), nullptr);
  EXPECT_EQ(OpenAnimation(dir.File("p.webp"), 0), nullptr);
  EXPECT_EQ(OpenAnimation(dir.File("p.png"), 0), nullptr);
  EXPECT_EQ(vt::ErrorOfClass<EPGWEBPFileFormatReaderWriter>(
                [&] { reader.OpenAnimation(ref::ReadBytes(dir.File("p.png")), 0); }),
            "WEBP: Bitstream error");
}

TEST(WebPReader, ACutFileKeepsTheRowsDecoded) {
  VT_REQUIRE_PROGRAMS("cwebp");
  vt::TempDir dir;
  // Rows of 300 true-colour pixels are 900 bytes, the span compared per row below.
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 300, 400, false));
  TWEBPFileFormatReader reader;
  for (const char* mode : {"-lossless", "-q"}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> argv{"cwebp", "-quiet", mode};
    if (std::string(mode) == "-q") argv.push_back("90");
    argv.insert(argv.end(), {dir.File("p.png"), "-o", dir.File("p.webp")});
    ASSERT_TRUE(vt::RunTool(argv));
    const vt::Bytes whole = ref::ReadBytes(dir.File("p.webp"));
    const auto full = vt::Read(reader, whole);
    // Keeps only the first 60 % of the file.
    const vt::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 6 / 10));
    // With warnings ignored, the cut file still yields a full-height image. The rows decoded
    // before the data ran out must match the whole file's: more than 40 of them, but not all 400.
    const auto part = vt::Read(reader, cut, 0, pgwaIgnore);
    ASSERT_EQ(part->Height(), 400);
    int same = 0;
    while (same < 400 && std::equal(part->ScanLine(same), part->ScanLine(same) + 900, full->ScanLine(same))) ++same;
    EXPECT_GT(same, 40);
    EXPECT_LT(same, 400);
    // With pgwaRaise, the same cut file is an error.
    EXPECT_EQ(vt::ErrorOfClass<EPGWEBPFileFormatReaderWriter>([&] { vt::Read(reader, cut, 0, pgwaRaise); }),
              "WEBP: Unexpected end of file");
  }
}

// A lossless header claiming 16383 x 16383 pixels, with almost no data.
vt::Bytes TinyHugeWebP(int extra) {
  // VP8L header: after the signature byte come 14 bits of width − 1 and 14 bits of height − 1,
  // little-endian, so 16382 gives 16383 each way. The alpha and version bits above them are zero.
  vt::Bytes chunk = {0x2F};
  const std::uint32_t bits = 16382u | (16382u << 14);
  for (int i = 0; i < 4; ++i) chunk.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  // Only `extra` zero bytes follow the header, far too few for 16383 × 16383 pixels.
  chunk.resize(chunk.size() + static_cast<std::size_t>(extra), 0);
  vt::Bytes file = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'L'};
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  // 20 bytes hold the RIFF header and the VP8L chunk header. The chunk size goes at 16, and the
  // RIFF size, file length minus 8, at 4, both little-endian.
  file.resize(20);
  put32(16, static_cast<std::uint32_t>(chunk.size()));
  file.insert(file.end(), chunk.begin(), chunk.end());
  put32(4, static_cast<std::uint32_t>(file.size() - 8));
  return file;
}

TEST(WebPReader, AHugePictureOfAFewBytesIsNotBelieved) {
  TWEBPFileFormatReader reader;
  const vt::Bytes tiny = TinyHugeWebP(16);
  TMemoryStream stream(tiny);
  TFileInfo info;
  reader.GetInfo(stream, 0, info);
  EXPECT_EQ(info.Width, 16383);  // the header is reported as it is
  TPixelGraphic g;
  // The read throws before Assign runs, so g stays empty.
  EXPECT_EQ(vt::ErrorOfClass<EPGWEBPFileFormatReaderWriter>([&] { g.Assign(vt::Read(reader, tiny).get()); }),
            "WEBP: Not enough image data");
  EXPECT_TRUE(g.Empty());
}

TEST(WebPWriter, WritesWhatDwebpAndTheReaderReadAlike) {
  VT_REQUIRE_PROGRAMS("cwebp", "dwebp");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 129, 77, false));
  TPixelGraphic source;
  source.LoadFromFile(dir.File("p.png"));
  TWEBPFileFormatWriter writer;
  TWEBPFileFormatReader reader;
  struct Case {
    bool lossless;
    std::uint8_t quality;
  } cases[] = {{true, 75}, {false, 95}, {false, 20}};
  // Maps quality to file size for the two lossy cases.
  std::map<int, std::size_t> lossySizes;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lossless) + " q" + std::to_string(c.quality));
    // The guards set the writer options for this case and restore them at the end of each
    // iteration.
    vt::OptionGuard<bool> lossless(WEBPLossless, c.lossless);
    vt::OptionGuard<std::uint8_t> quality(WEBPQuality, c.quality);
    const vt::Bytes file = vt::Write(writer, source);
    ref::WriteBytes(dir.File("w.webp"), file);
    const auto back = vt::Read(reader, file);
    // Whatever the writer produces, the engine's reader and dwebp must decode it to identical
    // pixels.
    EXPECT_EQ(ref::MaxDifference(ref::RgbOf(*back), Dwebp(dir.File("w.webp"), dir)), 0);
    if (c.lossless) EXPECT_TRUE(vt::SameColors(*back, source));
    if (!c.lossless) {
      // As faithful as cwebp at the same quality.
      ASSERT_TRUE(vt::RunTool({"cwebp", "-quiet", "-q", std::to_string(c.quality), dir.File("p.png"), "-o",
                               dir.File("c.webp")}));
      const double ours = vt::MeanDifference(ref::RgbOf(*back), ref::RgbOf(source));
      const double theirs = vt::MeanDifference(ref::RgbOf(*vt::Read(reader, ref::ReadBytes(dir.File("c.webp")))),
                                               ref::RgbOf(source));
      // Our mean error may exceed cwebp's by 5 % plus 0.1.
      EXPECT_LE(ours, theirs * 1.05 + 0.1);
    }
    if (!c.lossless) lossySizes[c.quality] = file.size();
  }
  // Quality 20 must give a smaller file than quality 95.
  EXPECT_LT(lossySizes[20], lossySizes[95]);
}

TEST(WebPWriter, PalettedAndGrayPicturesKeepTheirColours) {
  TWEBPFileFormatWriter writer;
  TWEBPFileFormatReader reader;
  vt::OptionGuard<bool> lossless(WEBPLossless, true);
  // 8-bit gray and a 4-bit pSys16 palette must both read back as 24-bit with unchanged colours.
  const auto gray = vt::MakeImage(33, 9, cr8Bit, pGray256, [](int x, int y) { return (x * 7 + y) & 255; });
  const auto four = vt::MakeImage(17, 5, cr4Bit, pSys16, [](int x, int y) { return (x + y) & 15; });
  for (TPixelGraphic* g : {gray.get(), four.get()}) {
    const auto back = vt::Read(reader, vt::Write(writer, *g));
    EXPECT_EQ(back->ColorResolution(), cr24Bit);
    EXPECT_TRUE(vt::SameColors(*back, *g));
  }
  TPixelGraphic wide;
  // 16384 is one past the largest width WebP can hold, 16383.
  wide.SetSize(16384, 1, cr24Bit);
  EXPECT_EQ(vt::ErrorOfClass<EPGWEBPFileFormatReaderWriter>([&] { vt::Write(writer, wide); }),
            "WEBP: Picture larger than 16383 x 16383 pixels");
}

TEST(WebPReader, KeepsTheFilesProfileAndExifReachable) {
  VT_REQUIRE_PROGRAMS("cwebp", "webpmux");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 20, 10, false));
  ASSERT_TRUE(vt::RunTool({"cwebp", "-quiet", dir.File("p.png"), "-o", dir.File("p.webp")}));
  // A 200-byte made-up profile and an Exif block are added with webpmux, one chunk per call.
  const vt::Bytes icc = vt::ToBytes(std::string(200, 'i'));
  const vt::Bytes exif = vt::ToBytes("Exif\0\0MM\0*" + std::string(40, 'e'));
  ref::WriteBytes(dir.File("icc"), icc);
  ref::WriteBytes(dir.File("exif"), exif);
  ASSERT_TRUE(vt::RunTool({"webpmux", "-set", "icc", dir.File("icc"), dir.File("p.webp"), "-o", dir.File("q.webp")}));
  ASSERT_TRUE(vt::RunTool({"webpmux", "-set", "exif", dir.File("exif"), dir.File("q.webp"), "-o", dir.File("r.webp")}));
  TFileStream stream(dir.File("r.webp"), TFileMode::OpenRead);
  // ReadWebPMetadata must return both chunks byte for byte, and no XMP.
  const TPictureMetadata metadata = ReadWebPMetadata(stream);
  EXPECT_EQ(metadata.icc, icc);
  EXPECT_EQ(metadata.exif, exif);
  EXPECT_TRUE(metadata.xmp.empty());
  TFileInfo info;
  std::string format;
  ASSERT_TRUE(GetFileInfoByName(dir.File("r.webp"), 0, info, format));
  EXPECT_EQ(format, "WebP");
  EXPECT_EQ(info.ExtraText, "(iccp, exif)");
  // The pixels are those of the file without them.
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("r.webp"), dir.File("p.webp")));
}

}  // namespace
