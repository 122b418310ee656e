// AVIF files of the suite's transformation tests and of avifenc, read by the
// engine; the writer's files read back by avifdec.
#include <gtest/gtest.h>

#include "formats/avif/avif.h"
#include "formats/avif/avif_geometry.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

std::filesystem::path LinkU() { return vt::TestImagesDir() / "av1-avif" / "testFiles" / "Link-U"; }

// Decodes to an 8-bit PNG so the reference matches the engine's 8-bit output; the PNG has a fixed
// name in dir, so each call overwrites the previous one.
ref::TRaw Avifdec(const std::string& file, const vt::TempDir& dir) {
  return ref::DecodeThroughPng({"avifdec", "-d", "8", file, dir.File("avifdec.png")}, dir.File("avifdec.png"));
}

// The turn count is anti-clockwise quarter turns, and the mirror applies after the turn. For one
// turn, a point (x, y) of the 4 x 2 picture goes to (y, 3 - x) in the 2 x 4 result: (3, 0) becomes
// (0, 0) and (0, 1) becomes (1, 3).
TEST(AvifGeometry, OrientationMovesCornersWhereTheyAreShown) {
  // A 4 x 2 picture: where its top-right corner (3, 0) and (0, 1) go.
  struct Case {
    int turns;
    TAvifMirror mirror;
    int w, h;  // shown size
    TAvifPoint topRight, leftBottom;
  } cases[] = {
      {0, TAvifMirror::None, 4, 2, {3, 0}, {0, 1}},
      {1, TAvifMirror::None, 2, 4, {0, 0}, {1, 3}},      // anti-clockwise: the top-right corner goes top-left
      {2, TAvifMirror::None, 4, 2, {0, 1}, {3, 0}},
      {3, TAvifMirror::None, 2, 4, {1, 3}, {0, 0}},
      {0, TAvifMirror::TopBottom, 4, 2, {3, 1}, {0, 0}},
      {0, TAvifMirror::LeftRight, 4, 2, {0, 0}, {3, 1}},
      {1, TAvifMirror::TopBottom, 2, 4, {0, 3}, {1, 0}},  // rotation first, then mirror
  };
  // Every case starts from the same 4 x 2 picture. The streamed turn count and mirror name the
  // case that fails.
  for (const Case& c : cases) {
    const TAvifOrientation o{c.turns, c.mirror};
    // An odd turn count swaps width and height, so 4 x 2 is shown as 2 x 4.
    const TAvifPoint size = OrientedSize(4, 2, o);
    EXPECT_EQ(size.x, c.w) << c.turns;
    EXPECT_EQ(size.y, c.h) << c.turns;
    const TAvifPoint a = OrientedPosition(3, 0, 4, 2, o), b = OrientedPosition(0, 1, 4, 2, o);
    EXPECT_EQ(a.x, c.topRight.x) << c.turns << " " << int(c.mirror);
    EXPECT_EQ(a.y, c.topRight.y) << c.turns << " " << int(c.mirror);
    EXPECT_EQ(b.x, c.leftBottom.x) << c.turns << " " << int(c.mirror);
    EXPECT_EQ(b.y, c.leftBottom.y) << c.turns << " " << int(c.mirror);
  }
}

// Each TCleanAperture gives width, height and the two offsets as numerator and denominator pairs,
// measured against a 722 x 1024 picture. For the kimono crop, left = (722 - 1) / 2 + 207 / 2 -
// (385 - 1) / 2 = 360.5 + 103.5 - 192 = 272. Top = 511.5 - 308 - 164.5 = 39.
TEST(AvifGeometry, CleanApertureGivesWholePixelRectanglesInside) {
  struct Case {
    TCleanAperture clap;
    bool ok;
    TCropRect rect;
  } cases[] = {
      // The suite's kimono.crop: 385 x 330 about an offset of (103.5, -308) from the centre.
      {{385, 1, 330, 1, 207, 2, -616, 2}, true, {272, 39, 385, 330}},
      {{722, 1, 1024, 1, 0, 1, 0, 1}, true, {0, 0, 722, 1024}},     // all of it
      {{100, 1, 100, 1, 0, 1, 0, 1}, true, {311, 462, 100, 100}},   // centred
      {{723, 1, 10, 1, 0, 1, 0, 1}, false, {}},                      // wider than the picture
      {{385, 2, 330, 1, 0, 1, 0, 1}, false, {}},                     // half a pixel wide
      {{100, 1, 100, 1, 1, 3, 0, 1}, false, {}},                     // a third of a pixel off
      {{100, 0, 100, 1, 0, 1, 0, 1}, false, {}},                     // no denominator
      {{100, 1, 100, 1, -400, 1, 0, 1}, false, {}},                  // left of the picture
  };
  // The centred case works the same way: (721 - 99) / 2 = 311 and (1023 - 99) / 2 = 462.
  for (const Case& c : cases) {
    TCropRect rect;
    // A refused case leaves rect unchecked, so only the returned flag is compared for it. widthN
    // and horizOffN identify the case in the message.
    ASSERT_EQ(CleanApertureRect(c.clap, 722, 1024, rect), c.ok) << c.clap.widthN << " " << c.clap.horizOffN;
    if (!c.ok) continue;
    EXPECT_EQ(rect.x, c.rect.x);
    EXPECT_EQ(rect.y, c.rect.y);
    EXPECT_EQ(rect.width, c.rect.width);
    EXPECT_EQ(rect.height, c.rect.height);
  }
}

// Every transformed kimono shows the original picture (or its crop): the
// encoder was given the picture turned the other way.
TEST(AvifReader, SuiteTransformsShowTheOriginalPicture) {
  // Skips the test when the suite's images are absent.
  VT_REQUIRE_TEST_IMAGES();
  const ref::TRaw original = ref::DecodeWithPillow((LinkU() / "kimono.png").string());
  const ref::TRaw crop = ref::DecodeWithPillow((LinkU() / "kimono.crop.png").string());
  ASSERT_FALSE(original.Empty());
  ASSERT_FALSE(crop.Empty());
  // Each file is compared with the same reference PNG, so a turn or mirror applied the wrong way
  // shows as a large mean difference.
  for (const char* name : {"kimono", "kimono.rotate90", "kimono.rotate270", "kimono.mirror-horizontal",
                           "kimono.mirror-vertical", "kimono.mirror-vertical.rotate270", "kimono.crop",
                           "kimono.mirror-vertical.rotate270.crop"}) {
    SCOPED_TRACE(name);
    TPixelGraphic g;
    g.LoadFromFile((LinkU() / (std::string(name) + ".avif")).string());
    // Both names containing "crop" are compared with kimono.crop.png; the rest are compared with
    // the whole picture.
    const bool cropped = std::string(name).find("crop") != std::string::npos;
    const ref::TRaw expected = ref::ComposeOnto(cropped ? crop : original, 0);
    // Lossy: a small mean difference; a wrong turn differs by far more.
    EXPECT_LT(vt::MeanDifference(ref::RgbOf(g), expected), 4.0);
  }
}

// Checks that the reader's subformat text and its composed pixels agree with avifdec for the
// subsamplings, bit depths and alpha modes avifenc can write.
TEST(AvifReader, FilesOfAvifencReadAsAvifdecDecodesThem) {
  VT_REQUIRE_PROGRAMS("avifenc", "avifdec");
  vt::TempDir dir;
  // The odd sizes 61 x 37 make the 4:2:0 and 4:2:2 chroma planes end in half-covered samples.
  ASSERT_TRUE(vt::WritePatternPng(dir.File("opaque.png"), 61, 37, false));
  ASSERT_TRUE(vt::WritePatternPng(dir.File("alpha.png"), 61, 37, true));
  struct Case {
    const char* source;
    std::vector<std::string> options;
    const char* subformat;
    TColorResolution resolution;
  } cases[] = {
      {"opaque.png", {"-y", "420"}, "8-bit 4:2:0", cr24Bit},
      {"opaque.png", {"-y", "444", "-d", "10"}, "10-bit 4:4:4", cr24Bit},
      {"opaque.png", {"-y", "422", "-d", "12"}, "12-bit 4:2:2", cr24Bit},
      {"opaque.png", {"-y", "400"}, "8-bit monochrome", cr8Bit},
      {"alpha.png", {"-y", "420"}, "8-bit 4:2:0, alpha", cr24Bit},
      {"alpha.png", {"-y", "444", "-p"}, "8-bit 4:4:4, alpha", cr24Bit},  // premultiplied in the file
  };
  // One reader serves every case, so state left over from an earlier file would show up in a later
  // one.
  TAVIFFileFormatReader reader;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.subformat);
    // Speed 9 keeps the encoding quick; the options that vary follow it.
    std::vector<std::string> argv{"avifenc", "-s", "9"};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    // Every case writes the same x.avif, overwriting the previous case's file.
    argv.insert(argv.end(), {dir.File(c.source), dir.File("x.avif")});
    std::string why;
    ASSERT_TRUE(vt::RunTool(argv, &why)) << why;
    const vt::Bytes data = ref::ReadBytes(dir.File("x.avif"));
    TMemoryStream stream(data);
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
    EXPECT_EQ(info.SubformatText, c.subformat);
    // avifdec decodes each case once, and that reference is compared at both backgrounds.
    const ref::TRaw reference = Avifdec(dir.File("x.avif"), dir);
    ASSERT_FALSE(reference.Empty());
    // A black background and 0x336699 are used, so alpha composing is checked against a colour
    // other than zero. For opaque files both give the same pixels.
    for (TRGB background : {TRGB{0}, TRGB{0x336699}}) {
      const auto g = vt::ReadOnto(reader, data, background);
      EXPECT_EQ(g->ColorResolution(), c.resolution);
      // An 8-bit monochrome file must come back as a 256-gray palette, not as RGB.
      if (c.resolution == cr8Bit) EXPECT_EQ(g->PaletteIdent(), pGray256);
      // avifdec un-premultiplies into 8 bits before composing: one off at most.
      EXPECT_LE(vt::DifferenceFromComposed(*g, reference, background), c.options.back() == "-p" ? 1 : 0);
    }
  }
}

TEST(AvifReader, AvifencTransformsAndSequences) {
  VT_REQUIRE_PROGRAMS("avifenc");
  vt::TempDir dir;
  // An opaque 64 x 40 pattern. The crop (8, 6, 20, 10) lies inside it.
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 64, 40, false));
  TPixelGraphic plain;
  plain.LoadFromFile(dir.File("p.png"));
  // Turned a quarter clockwise (irot 3) and cropped to 20 x 10 at (8, 6).
  ASSERT_TRUE(vt::RunTool({"avifenc", "-s", "9", "-y", "444", "--min", "0", "--max", "0", "--irot", "3", "--crop",
                           "8,6,20,10", dir.File("p.png"), dir.File("t.avif")}));
  TPixelGraphic turned;
  turned.LoadFromFile(dir.File("t.avif"));
  // The 20 x 10 crop, turned a quarter, is shown as 10 x 20.
  ASSERT_EQ(turned.Width(), 10);
  ASSERT_EQ(turned.Height(), 20);
  // The worst difference of any channel over all shown pixels. --min 0 --max 0 makes the coding
  // lossless, but 4:4:4 colour conversion still rounds, hence the limit of 3.
  int worst = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) {
      // Shown (x, y) is cropped pixel (y, 9 - x): the crop's left column is the top row.
      const TRGB a = turned.Colors(x, y), b = plain.Colors(8 + y, 6 + 9 - x);
      // Shifts of 0, 8 and 16 take the three channel bytes of each TRGB.
      for (int shift : {0, 8, 16}) worst = std::max(worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    }
  EXPECT_LE(worst, 3);

  // Three frames: further images of the file.
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("r.png"), 16, 16, 0xFF0000));
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("g.png"), 16, 16, 0x00FF00));
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("b.png"), 16, 16, 0x0000FF));
  // avifenc with several inputs writes them as one sequence, one frame per PNG in the order given.
  ASSERT_TRUE(vt::RunTool({"avifenc", "-s", "9", dir.File("r.png"), dir.File("g.png"), dir.File("b.png"),
                           dir.File("seq.avif")}));
  TFileInfo info;
  std::string format;
  ASSERT_TRUE(GetFileInfoByName(dir.File("seq.avif"), 0, info, format));
  // Frames of a sequence count as the file's images, so three are expected.
  EXPECT_EQ(info.ImageCount, 3);
  EXPECT_NE(info.SubformatText.find(", sequence"), std::string::npos) << info.SubformatText;
  const TRGB expected[] = {0x0000FF, 0x00FF00, 0xFF0000};
  for (int i = 0; i < 3; ++i) {
    TPixelGraphic frame;
    frame.LoadFromFileIndexed(dir.File("seq.avif"), i);
    // The centre pixel (8, 8) of a flat frame. The tolerance of 8 allows for avifenc's default
    // lossy quality.
    const TRGB c = frame.Colors(8, 8);
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(int((c >> shift) & 255), int((expected[i] >> shift) & 255), 8) << "frame " << i;
  }
  TPixelGraphic past;
  // Index 3 is one past the last frame and must raise the format's own message.
  EXPECT_EQ(vt::ErrorOf([&] { past.LoadFromFileIndexed(dir.File("seq.avif"), 3); }), "AVIF: Index invalid");
}

TEST(AvifReader, CutFilesEndInTheFormatsMessage) {
  VT_REQUIRE_TEST_IMAGES();
  const vt::Bytes whole = ref::ReadBytes((LinkU() / "kimono.avif").string());
  // More than 5000 bytes, so a 200-byte cut ends in the header and a 3000-byte cut from the end
  // leaves the header whole.
  ASSERT_GT(whole.size(), 5000u);
  TAVIFFileFormatReader reader;
  // Cut in the header, and in the AV1 data (libavif decodes a picture only whole).
  EXPECT_EQ(vt::ErrorOfClass<EPGAVIFFileFormatReaderWriter>(
                [&] { vt::Read(reader, vt::Bytes(whole.begin(), whole.begin() + 200)); }),
            "AVIF: Truncated data");
  // Only the "AVIF: " prefix is required here, since the wording depends on where libavif stops.
  const std::string error = vt::ErrorOfClass<EPGAVIFFileFormatReaderWriter>(
      [&] { vt::Read(reader, vt::Bytes(whole.begin(), whole.end() - 3000)); });
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(error.rfind("AVIF: ", 0), 0u) << error;
}

// The suite's files with a crop or a turn are avifdec's picture cropped and
// turned as avifdec --info describes them.
TEST(AvifReader, SuiteFilesWithACropOrTurnAreAvifdecsPictureCroppedAndTurned) {
  VT_REQUIRE_TEST_IMAGES();
  VT_REQUIRE_PROGRAMS("avifdec");
  // The Microsoft files carry clap and irot properties, which the conformance test leaves out.
  const auto microsoft = vt::TestImagesDir() / "av1-avif/testFiles/Microsoft";
  struct Case {
    const char* file;
    int x, y, width, height;  // the crop rect
    // A negative width or height in the table means the whole coded size (see the selection of w
    // and h below).
    bool quarterClockwise;    // irot 3
  } cases[] = {
      {"Chimera_8bit_cropped_480x256.avif", 0, 7, 480, 256, false},  // odd rows: libavif's strict check refuses it
      {"Chimera_10bit_cropped_to_1920x1008.avif", 0, 36, 1920, 1008, false},
      {"Ronda_rotate90.avif", 0, 0, -1, -1, true},
  };
  vt::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // avifdec writes the coded picture without crop or turn, so coded is the uncropped source for
    // the expected pixels. --no-strict lets it accept the odd-row crop.
    ref::TRaw coded = ref::DecodeThroughPng({"avifdec", "-j", "all", "--png-compress", "0", "--no-strict", "-d", "8", (microsoft / c.file).string(),
                                             dir.File("x.png")}, dir.File("x.png"));
    ASSERT_FALSE(coded.Empty());
    TPixelGraphic g;
    g.LoadFromFile((microsoft / c.file).string());
    // w and h are the cropped size before the turn.
    const int w = c.width < 0 ? coded.width : c.width, h = c.height < 0 ? coded.height : c.height;
    // A quarter turn swaps the shown width and height.
    ASSERT_EQ(g.Width(), c.quarterClockwise ? h : w);
    ASSERT_EQ(g.Height(), c.quarterClockwise ? w : h);
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // p points at the coded pixel under the crop, offset by the crop's origin. p[0], p[1] and
        // p[2] are its red, green and blue bytes.
        const std::uint8_t* p = coded.At(c.x + x, c.y + y);
        // A clockwise quarter turn puts coded (x, y) at (h - 1 - y, x).
        const TRGB shown = c.quarterClockwise ? g.Colors(h - 1 - y, x) : g.Colors(x, y);
        worst = std::max({worst, std::abs(int(RedOf(shown)) - p[0]), std::abs(int(GreenOf(shown)) - p[1]),
                          std::abs(int(BlueOf(shown)) - p[2])});
      }
    // Both sides come from libavif at 8 bits, so exact equality is required.
    EXPECT_EQ(worst, 0);
  }
  // Beyond libavif's conversion: the format's message, naming the matrix.
  TPixelGraphic g;
  // The file's matrix coefficients (10) are outside what libavif's conversion handles. The message
  // names that value.
  EXPECT_EQ(vt::ErrorOf([&] { g.LoadFromFile((microsoft / "Chimera_10bit_cropped_to_1920x1008_with_HDR_metadata.avif").string()); }),
            "AVIF: Not supported subformat (matrix coefficients 10)");
}

TEST(AvifWriter, WritesWhatAvifdecAndTheReaderReadAlike) {
  VT_REQUIRE_PROGRAMS("avifenc", "avifdec");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 71, 45, false));
  TPixelGraphic source;
  source.LoadFromFile(dir.File("p.png"));
  TAVIFFileFormatWriter writer;
  TAVIFFileFormatReader reader;
  // The file sizes at quality 100 and quality 30, compared after the loop.
  std::size_t sizes[2] = {};
  int n = 0;
  for (std::uint8_t quality : {100, 30}) {
    SCOPED_TRACE(int(quality));
    // The guard sets AVIFQuality for this iteration only and restores it at the end of the scope.
    vt::OptionGuard<std::uint8_t> guard(AVIFQuality, quality);
    const vt::Bytes file = vt::Write(writer, source);
    sizes[n++] = file.size();
    ref::WriteBytes(dir.File("w.avif"), file);
    const auto back = vt::Read(reader, file);
    // The reader and avifdec must decode the writer's file to the same samples.
    EXPECT_EQ(ref::MaxDifference(ref::RgbOf(*back), Avifdec(dir.File("w.avif"), dir)), 0);
    // As faithful as avifenc with the same quantizer and chroma.
    const int quantizer = ((100 - quality) * 63 + 50) / 100;
    ASSERT_TRUE(vt::RunTool({"avifenc", "-s", "8", "-y", quality >= 90 ? "444" : "420", "--min",
                             std::to_string(quantizer), "--max", std::to_string(quantizer), dir.File("p.png"),
                             dir.File("e.avif")}));
    // Both errors are measured through the same reader against the source PNG, so only the
    // encoders differ.
    const double ours = vt::MeanDifference(ref::RgbOf(*back), ref::RgbOf(source));
    const double theirs =
        vt::MeanDifference(ref::RgbOf(*vt::Read(reader, ref::ReadBytes(dir.File("e.avif")))), ref::RgbOf(source));
    // The writer may lose up to 5% more than avifenc, plus 0.1 of slack.
    EXPECT_LE(ours, theirs * 1.05 + 0.1);
    // At quality 100 (quantizer 0, 4:4:4) the mean loss must also stay small in absolute terms.
    if (quality == 100) EXPECT_LT(ours, 1.5);
  }
  // The lower quality must give a smaller file.
  EXPECT_LT(sizes[1], sizes[0]);

  // 256 grays are written monochrome; other palettes in colour.
  const auto gray = vt::MakeImage(40, 20, cr8Bit, pGray256, [](int x, int y) { return (x * 6 + y * 3) & 255; });
  // This guard lasts to the end of the test, so the gray file is written at quality 100.
  vt::OptionGuard<std::uint8_t> fine(AVIFQuality, 100);
  const vt::Bytes grayFile = vt::Write(writer, *gray);
  TMemoryStream stream(grayFile);
  TFileInfo info;
  reader.GetInfo(stream, 0, info);
  // The writer must choose monochrome for a 256-gray palette image.
  EXPECT_EQ(info.SubformatText, "8-bit monochrome");
  const auto grayBack = vt::Read(reader, grayFile);
  EXPECT_EQ(grayBack->ColorResolution(), cr8Bit);
  EXPECT_LT(vt::MeanDifference(ref::RgbOf(*grayBack), ref::RgbOf(*gray)), 1.0);
}

TEST(AvifReader, KeepsTheFilesProfileAndExifReachable) {
  VT_REQUIRE_PROGRAMS("avifenc");
  vt::TempDir dir;
  ASSERT_TRUE(vt::WritePatternPng(dir.File("p.png"), 16, 16, false));
  // The system sRGB profile. When it is absent, icc is empty, no --icc is passed, and the reader
  // must then report no profile.
  const vt::Bytes icc = ref::ReadBytes("/usr/share/color/icc/colord/sRGB.icc");
  // The explicit length keeps the embedded zero bytes that a C-string constructor would stop at.
  const vt::Bytes exif = vt::ToBytes(std::string("MM\0*\0\0\0\x08\0\0", 10));
  ref::WriteBytes(dir.File("exif"), exif);
  std::vector<std::string> argv{"avifenc", "-s", "9", "--exif", dir.File("exif")};
  if (!icc.empty()) {
    ref::WriteBytes(dir.File("icc"), icc);
    argv.insert(argv.end(), {"--icc", dir.File("icc")});
  }
  argv.insert(argv.end(), {dir.File("p.png"), dir.File("m.avif")});
  ASSERT_TRUE(vt::RunTool(argv));
  // ReadAvifMetadata works from a stream without decoding the picture.
  TFileStream stream(dir.File("m.avif"), TFileMode::OpenRead);
  const TPictureMetadata metadata = ReadAvifMetadata(stream);
  EXPECT_EQ(metadata.icc, icc);
  // Exif is only required to be present, not equal to the bytes given.
  EXPECT_FALSE(metadata.exif.empty());
}

}  // namespace
