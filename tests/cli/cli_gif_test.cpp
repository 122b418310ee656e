// vistamo-cli convert with GIF output, and GIF, PCX and icon input through
// the registry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/gif/gif_builder.h"
#include "formats/ico/ico_builder.h"
#include "formats/pcx/pcx_builder.h"
#include "formats/gif/gif_writer.h"
#include "support/cli_run.h"
#include "support/test_support.h"

using namespace vt;

namespace {

const std::string& kCli = vt::kCliProgram;
using CliRun = vt::TCliRun;

CliRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }

// Reads the whole file as raw bytes; if the file can't be opened, the iterators meet at once and
// the result is empty.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the file is complete before
// anyone reads it.
void WriteBytes(const std::string& path, const Bytes& b) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A 24-bit picture with far more than 256 colours.
void WritePicture(const std::string& file) {
  TPixelGraphic g;
  // Red runs 0..236 in steps of 4 and green 0..234 in steps of 6, so the GIF writer has to reduce
  // the colours.
  g.SetSize(60, 40, cr24Bit);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) g.SetPixel(x, y, RGBOf(x * 4, y * 6, (x * y) & 0xFF));
  g.SaveToFile(file);
}

// What the converter writes for `source`: 236 optimised colours plus the 16
// system colours, dithered.
Bytes ExpectedGif(const std::string& source, bool interlaced, TRGB transparentColor, bool transparent) {
  TPixelGraphic image;
  image.LoadFromFile(source);
  TPixelGraphic reduced;
  reduced.SetSize(image.Width(), image.Height(), cr8Bit);
  // 252 is the 236 optimised colours plus the 16 system colours.
  CreateOptimizedPalette(reduced, image, 252, true);
  reduced.Dither = true;
  reduced.SetRGBWeighting(true);
  // Dithering and RGB weighting are set before CopyFrom, so the copy into the 8-bit picture uses
  // them.
  reduced.CopyFrom(image);
  Bytes gif;
  // EXPECT is used instead of ASSERT because ASSERT can't return from a function that returns a
  // value.
  EXPECT_TRUE(EncodeBitmapAsGIF(AssignToBitmap(reduced), interlaced, transparentColor, transparent, gif));
  return gif;
}

}  // namespace

TEST(CliGif, ConvertWritesTheReducedPicture) {
  vt::TempDir dir;
  // The upper-case ".GIF" extension must still select the GIF writer, since the bytes are compared
  // with a GIF encode.
  const std::string in = dir.File("in.bmp"), out = dir.File("out.GIF");
  WritePicture(in);
  struct Case {
    std::vector<std::string> options;
    bool interlaced, transparent;
    TRGB colour;
  } cases[] = {
      {{}, false, false, 0},
      {{"--interlaced"}, true, false, 0},
  };
  // Both cases keep transparency off; only interlacing differs, and the number of options
  // identifies the case in the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.size());
    std::vector<std::string> args = {"convert", in, out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes got = FileBytes(out);
    // The CLI's file must match the library encode of the same reduction byte for byte.
    EXPECT_EQ(got, ExpectedGif(in, c.interlaced, c.colour, c.transparent));
  }
}

// The pixels of the given colour, and no other pixels, come out transparent,
// although the reduction to 252 colours moves the colour and dithers its
// pixels; a colour the picture lacks is refused.
TEST(CliGif, TransparentColourMarksExactlyItsPixels) {
  vt::TempDir dir;
  const std::string in = dir.File("in.bmp"), out = dir.File("out.gif");
  const TRGB key = RGBOf(201, 33, 117);  // no system colour, far from the gradient's
  TPixelGraphic g;
  g.SetSize(60, 40, cr24Bit);
  // This covers a 15×15 block (x 10..24, y 5..19) plus one lone pixel at (50,35), so an isolated
  // key pixel is checked as well.
  const auto inKey = [](int x, int y) { return (x >= 10 && x < 25 && y >= 5 && y < 20) || (x == 50 && y == 35); };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) g.SetPixel(x, y, inKey(x, y) ? key : RGBOf(x * 4, y * 6, (x * y) & 0xFF));
  g.SaveToFile(in);
  for (const char* interlace : {"", "--interlaced"}) {
    SCOPED_TRACE(interlace);
    // "c92175" is the key in hex: 0xC9=201, 0x21=33, 0x75=117.
    std::vector<std::string> args = {"convert", in, out, "--transparent", "c92175"};
    // For "", *interlace is the terminating zero, so only the non-empty option is added.
    if (*interlace) args.push_back(interlace);
    const CliRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes gif = FileBytes(out);
    // A GIF has a 13-byte header and screen descriptor, followed by a global table of 3·2^(N+1)
    // bytes, where N is the low 3 bits of byte 10. For N=7 the table is 768 bytes and the
    // extension starts at 781.
    const std::size_t control = 13 + 3 * (std::size_t{1} << ((gif[10] & 7) + 1));
    ASSERT_EQ(gif[control + 1], 0xF9);
    // Byte +3 of the graphic control extension holds its packed flags; the whole byte must be 1,
    // which is the transparency bit alone.
    ASSERT_EQ(gif[control + 3], 1) << "transparency flag";
    // The transparent colour index sits after the block size, the flags and the two delay bytes.
    const unsigned transparentIndex = gif[control + 6];
    TPixelGraphic back;
    back.LoadFromFile(out);
    ASSERT_EQ(back.ColorResolution(), cr8Bit);
    // Every pixel must use the transparent index exactly when it was a key pixel, so dithering may
    // neither spread the index to other pixels nor drop it from key pixels.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) ASSERT_EQ(back.Pixels(x, y) == transparentIndex, inKey(x, y)) << x << "," << y;
  }
  // A colour that occurs nowhere in the picture fails at run time with status 1, and no output
  // file is left behind.
  const CliRun missing = Cli({"convert", in, dir.File("none.gif"), "--transparent", "010203"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "vistamo-cli: " + dir.File("none.gif") +
                             ": --transparent: the colour 010203 does not occur in the picture\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.gif")));
}

TEST(CliGif, WriterFailureGivesItsCode) {
  vt::TempDir dir;
  // Wider than a GIF can describe.
  TPixelGraphic wide;
  // A width of 70000 does not fit the 16-bit width fields of a GIF.
  wide.SetSize(70000, 1, cr24Bit);
  wide.SaveToFile(dir.File("wide.bmp"));
  CliRun r = Cli({"convert", dir.File("wide.bmp"), dir.File("out.gif")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("out.gif") + ": Error exporting GIF  (code 2)\n");
  const std::string in = dir.File("in.bmp");
  WritePicture(in);
  r = Cli({"convert", in, dir.File("missing/out.gif")});
  EXPECT_EQ(r.status, 1);
  // rfind(…, 0) == 0 checks only that the message starts with this prefix, since the system's
  // reason text follows it.
  EXPECT_EQ(r.err.rfind("vistamo-cli: " + dir.File("missing/out.gif") + ": Cannot create file", 0), 0u) << r.err;
  // By now neither the failed wide export nor this refused hex colour may have left out.gif
  // behind.
  const CliRun bad = Cli({"convert", in, dir.File("out.gif"), "--transparent", "12345g"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif")));
}

TEST(CliGif, ConvertReadsGifPcxAndIconsByContent) {
  vt::TempDir dir;
  GifFile gif;
  // Two 5×3 frames share a 4-colour ramp; the extra argument 1 makes the second frame's pattern
  // differ, so --index 1 can be told apart.
  gif.globalTable = Ramp(4);
  GifImage frame;
  frame.width = 5;
  frame.height = 3;
  frame.minCodeSize = 2;
  frame.pixels = Pattern(5, 3, 4);
  gif.images = {frame, frame};
  gif.images[1].pixels = Pattern(5, 3, 4, 1);

  PcxFile pcx;
  pcx.xMax = 4;
  pcx.yMax = 2;
  // The bounds are inclusive, so xMax 4 and yMax 2 mean 5×3; three identical rows start with index
  // 1, which is the expected top-left colour.
  for (int y = 0; y < 3; ++y) PcxEncodeLine(pcx.data, Bytes{1, 2, 3, 200, 0});
  pcx.trailer = true;
  pcx.palette256 = Ramp(256);

  IcoImage icon;
  icon.width = icon.height = 16;
  icon.bitCount = 4;
  icon.palette = Ramp(16);
  icon.indices = Pattern(16, 16, 16);
  icon.mask.assign(256, 0);
  // The mask holds one entry per pixel of the 16×16 icon; only the first is set, and the first
  // pixel is expected to come out white.
  icon.mask[0] = 1;

  // Names that say nothing: the content picks the reader.
  WriteBytes(dir.File("a.dat"), BuildGif(gif));
  WriteBytes(dir.File("b.dat"), BuildPcx(pcx));
  WriteBytes(dir.File("c.dat"), BuildIco({icon}));
  struct Case {
    std::string file;
    std::vector<std::string> extra;
    int width, height;
    TRGB topLeft;
  } cases[] = {
      {"a.dat", {}, 5, 3, Ramp(4)[Pattern(5, 3, 4)[0]]},
      {"a.dat", {"--index", "1"}, 5, 3, Ramp(4)[Pattern(5, 3, 4, 1)[0]]},
      {"b.dat", {}, 5, 3, Ramp(256)[1]},
      {"c.dat", {}, 16, 16, RGBOf(255, 255, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {"convert", dir.File(c.file), dir.File("out.bmp")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const CliRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    TPixelGraphic g;
    g.LoadFromFile(dir.File("out.bmp"));
    EXPECT_EQ(g.Width(), c.width);
    EXPECT_EQ(g.Height(), c.height);
    EXPECT_EQ(g.Colors(0, 0), c.topLeft);
  }
  // info must also identify the icon by its content despite the ".dat" name.
  const CliRun info = Cli({"info", dir.File("c.dat")});
  EXPECT_NE(info.out.find("Windows Icon"), std::string::npos) << info.out;
}
