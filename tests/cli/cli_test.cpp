// vistamo-cli run as a program: info, convert, options and exit statuses.
#include <gtest/gtest.h>

#include <filesystem>

#include "PGraphic.h"
#include "support/test_support.h"

namespace {

const std::string kCli = VISTAMO_BINARY_DIR "/cli/vistamo-cli";

struct TRun {
  int status;
  std::string out, err;
};

TRun Cli(std::vector<std::string> args) {
  args.insert(args.begin(), kCli);
  TRun r;
  r.status = vt::RunCommand(args, &r.out, &r.err);
  return r;
}

// A 24-bit picture with a gradient, saved as BMP.
void WritePicture(const std::string& file, int width, int height) {
  TPixelGraphic g;
  g.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetPixel(x, y, RGBOf(x * 7, y * 11, (x + y) * 3));
  g.SaveToFile(file);
}

void WriteText(const std::string& file, const std::string& text) {
  TFileStream s(file, TFileMode::Create);
  s.WriteString(text);
}

}  // namespace

TEST(Cli, InfoPrintsOneBlockPerFile) {
  vt::TempDir dir;
  WritePicture(dir.File("a.bmp"), 12, 7);
  WritePicture(dir.File("b.dib"), 3, 4);
  const TRun r = Cli({"info", dir.File("a.bmp"), dir.File("b.dib")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string block =
      "Format: Bitmap\nImages: 1\nWidth: 12\nHeight: 7\nBitsPerPixel: 24\nColors: 16.7M\n"
      "Subformat: Windows, RGB\nExtra: \n";
  EXPECT_NE(r.out.find("File: " + dir.File("a.bmp") + "\n" + block), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File: " + dir.File("b.dib") + "\nFormat: Bitmap\nImages: 1\nWidth: 3\nHeight: 4\n"),
            std::string::npos)
      << r.out;
}

TEST(Cli, ConvertKeepsPixelsAndUsesContentNotName) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 20, 9);
  // Bitmap data under a name that says otherwise is still read as a bitmap.
  std::filesystem::copy_file(dir.File("in.bmp"), dir.File("disguised.jpg"));
  const TRun r = Cli({"convert", dir.File("disguised.jpg"), dir.File("out.dib")});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic a, b;
  a.LoadFromFile(dir.File("in.bmp"));
  b.LoadFromFile(dir.File("out.dib"));
  ASSERT_EQ(b.Width(), 20);
  ASSERT_EQ(b.Height(), 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(a.Pixels(x, y), b.Pixels(x, y)) << x << "," << y;
}

TEST(Cli, ConvertResize) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 40, 30);
  const TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("small.bmp"), "--resize", "10x6", "--stretch-mode",
                      "fast"});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("small.bmp"));
  EXPECT_EQ(g.Width(), 10);
  EXPECT_EQ(g.Height(), 6);
  EXPECT_EQ(g.ColorResolution(), cr24Bit);
}

TEST(Cli, FailuresGiveTheEngineMessageAndNoOutput) {
  vt::TempDir dir;
  WritePicture(dir.File("good.bmp"), 4, 4);
  WriteText(dir.File("x.jpg"), "this is plain text, not a picture");
  // A bitmap whose info header claims 108 bytes.
  std::filesystem::copy_file(dir.File("good.bmp"), dir.File("v4.bmp"));
  {
    TFileStream s(dir.File("v4.bmp"), TFileMode::OpenReadWrite);
    s.SetPosition(14);
    s.WriteU32LE(108);
  }
  WriteText(dir.File("existing.bmp"), "keep me");
  struct TCase {
    std::vector<std::string> args;
    int status;
    std::string stderrHas;
  };
  const TCase cases[] = {
      {{"convert", dir.File("x.jpg"), dir.File("o1.bmp")}, 1, "Unknown file format"},
      {{"convert", dir.File("v4.bmp"), dir.File("o2.bmp")}, 1,
       "BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader"},
      {{"convert", dir.File("good.bmp"), dir.File("o3.xyz")}, 1, "Unknown file extension \"xyz\""},
      {{"convert", dir.File("missing.bmp"), dir.File("o4.bmp")}, 1, "missing.bmp"},
      {{"convert", dir.File("v4.bmp"), dir.File("existing.bmp")}, 1, "BMP: Invalid size"},
      {{"info", dir.File("v4.bmp")}, 1, "BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader"},
      {{"info", dir.File("x.jpg")}, 1, "Unknown file format"},
      {{"info", dir.File("good.bmp"), "--index", "1"}, 1, "BMP: Invalid value for Index"},
      {{"convert", dir.File("good.bmp"), dir.File("o5.bmp"), "--index", "1"}, 1, "BMP: Index invalid"},
      // usage errors
      {{}, 2, "Usage:"},
      {{"paint", dir.File("good.bmp")}, 2, "unknown command"},
      {{"convert", dir.File("good.bmp")}, 2, "convert needs IN and OUT"},
      {{"info"}, 2, "info needs at least one FILE"},
      {{"convert", dir.File("good.bmp"), dir.File("o6.bmp"), "--bogus"}, 2, "unknown option --bogus"},
      {{"convert", dir.File("good.bmp"), dir.File("o7.bmp"), "--resize", "10"}, 2, "--resize: expected WxH"},
      {{"convert", dir.File("good.bmp"), dir.File("o8.bmp"), "--resize", "0x5"}, 2, "--resize"},
      {{"convert", dir.File("good.bmp"), dir.File("o9.bmp"), "--colors", "maybe"}, 2, "expected ignore|raise"},
      {{"convert", dir.File("good.bmp"), dir.File("o10.bmp"), "--index"}, 2, "--index needs an argument"},
      {{"info", dir.File("good.bmp"), "--resize", "2x2"}, 2, "unknown option --resize"},
  };
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const TRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << joined << "\nstderr: " << r.err;
  }
  for (const char* name : {"o1.bmp", "o2.bmp", "o3.xyz", "o4.bmp", "o5.bmp", "o6.bmp"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
  TFileStream kept(dir.File("existing.bmp"), TFileMode::OpenRead);
  EXPECT_EQ(kept.Size(), 7) << "a failed convert leaves an existing output alone";
  // Nothing else (no temporary files) was left in the folder.
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
  EXPECT_EQ(files, 4);
}

TEST(Cli, ColourResolutionChangeFollowsColorsOption) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 16, 8);
  // A 24-bit picture as a black-and-white format: converted by default, refused with --colors raise.
  TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("refused.pbm"), "--colors", "raise"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(EngineMessageFmt(18, "Portable Bitmap", "16.7 million colors")), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("refused.pbm")));
  r = Cli({"convert", dir.File("in.bmp"), dir.File("dithered.pbm")});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("dithered.pbm"));
  EXPECT_EQ(g.ColorResolution(), cr1Bit);
  EXPECT_EQ(g.Width(), 16);
}

TEST(Cli, HelpListsCommandsAndOptions) {
  for (const auto& args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"convert", "--help"}}) {
    const TRun r = Cli(args);
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"vistamo-cli info FILE...", "vistamo-cli convert IN OUT", "--index N", "--resize WxH",
                             "--stretch-mode fast|medium|precise", "--colors ignore|raise",
                             "--read-warnings ignore|raise", "--no-gamma-correction"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}
