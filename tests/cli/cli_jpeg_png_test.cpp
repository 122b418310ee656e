// vistamo-cli convert with the JPEG and PNG options.
#include <gtest/gtest.h>

#include <cstring>

#include "PGraphic.h"
#include "support/cli_run.h"
#include "support/image_helpers.h"
#include "support/test_support.h"

namespace {

// std::string holds the binary output of cat, zero bytes included.
std::string FileBytes(const std::string& path) {
  std::string out;
  vt::RunCommand({"cat", path}, &out);
  return out;
}

void WriteNoisyBmp(const std::string& file) {
  TPixelGraphic g;
  // Red reaches 44·5+29=249 and blue falls from 255 to 255−29·7=52, so the values stay in range
  // without wrapping.
  g.SetSize(45, 30, cr24Bit);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 45; ++x) g.SetPixel(x, y, RGBOf(x * 5 + y, (x * y) & 0xFF, 255 - y * 7));
  g.SaveToFile(file);
}

}  // namespace

// Every expected file comes from cjpeg with -baseline and the float DCT; the CLI's default is
// expected to match -quality 80.
TEST(CliJpegPng, JpegWriterOptionsGiveWhatCjpegWrites) {
  vt::TempDir dir;
  const std::string bmp = dir.File("in.bmp");
  WriteNoisyBmp(bmp);
  struct TCase {
    std::vector<std::string> options;
    std::vector<std::string> cjpeg;
  };
  const TCase cases[] = {
      {{}, {"-quality", "80"}},
      {{"--jpeg-quality", "30"}, {"-quality", "30"}},
      {{"--jpeg-quality", "95", "--jpeg-progressive"}, {"-quality", "95", "-progressive"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cjpeg.back());
    std::vector<std::string> args{"convert", bmp, dir.File("out.jpg")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const vt::TCliRun run = vt::RunCli(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> cjpeg{"cjpeg", "-baseline", "-dct", "float"};
    cjpeg.insert(cjpeg.end(), c.cjpeg.begin(), c.cjpeg.end());
    cjpeg.push_back(bmp);
    std::string expected;
    ASSERT_EQ(vt::RunCommand(cjpeg, &expected), 0);
    // EXPECT_TRUE on == avoids printing two JPEG files as strings when they differ.
    EXPECT_TRUE(FileBytes(dir.File("out.jpg")) == expected);
  }
}

TEST(CliJpegPng, FastLoadDecodesLikeDjpegFastDct) {
  vt::TempDir dir;
  WriteNoisyBmp(dir.File("in.bmp"));
  ASSERT_EQ(vt::RunCli({"convert", dir.File("in.bmp"), dir.File("in.jpg"), "--jpeg-quality", "90"}).status, 0);
  std::string fast, exact;
  ASSERT_EQ(vt::RunCommand({"djpeg", "-bmp", "-dct", "fast", dir.File("in.jpg")}, &fast), 0);
  ASSERT_EQ(vt::RunCommand({"djpeg", "-bmp", dir.File("in.jpg")}, &exact), 0);
  // The fast and exact decodes must differ; otherwise the test could not tell which decode the CLI
  // used.
  ASSERT_NE(fast, exact);
  {
    // The inner block ends the stream before the CLI runs and the files are compared.
    TFileStream s(dir.File("fast.bmp"), TFileMode::Create);
    s.WriteString(fast);
  }
  ASSERT_EQ(vt::RunCli({"convert", dir.File("in.jpg"), dir.File("out.bmp"), "--jpeg-fast-load"}).status, 0);
  EXPECT_TRUE(vt::SamePixelsInFiles(dir.File("out.bmp"), dir.File("fast.bmp")));
}

TEST(CliJpegPng, PngGammaChunkOnRequest) {
  vt::TempDir dir;
  WriteNoisyBmp(dir.File("in.bmp"));
  // "yes" must add a gAMA chunk, which info reports as "(gama)", and "no" must add nothing; the
  // pixels stay the same either way.
  for (const auto& [choice, extra] : {std::pair<std::string, std::string>{"yes", "(gama)"}, {"no", ""}}) {
    ASSERT_EQ(vt::RunCli({"convert", dir.File("in.bmp"), dir.File("out.png"), "--png-gamma", choice}).status, 0);
    TFileInfo info;
    std::string format;
    ASSERT_TRUE(GetFileInfoByName(dir.File("out.png"), 0, info, format));
    EXPECT_EQ(info.ExtraText, extra) << choice;
    EXPECT_TRUE(vt::SamePixelsInFiles(dir.File("out.png"), dir.File("in.bmp")));
  }
}

TEST(CliJpegPng, BadArgumentsAreUsageErrors) {
  vt::TempDir dir;
  WriteNoisyBmp(dir.File("in.bmp"));
  // Covers a quality above the accepted range, a word instead of a number, and a gamma answer that
  // is neither yes nor no.
  for (const auto& args : {std::vector<std::string>{"--jpeg-quality", "101"}, {"--jpeg-quality", "high"},
                           {"--png-gamma", "maybe"}}) {
    std::vector<std::string> all{"convert", dir.File("in.bmp"), dir.File("out.jpg")};
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(vt::RunCli(all).status, 2) << args[0] << " " << args[1];
  }
}
