// vistamo-cli convert --filter: results equal the engine's, order counts,
// bad arguments are usage errors naming the filter.
#include <gtest/gtest.h>

#include <random>

#include "PGraphic.h"
#include "effects/effects.h"
#include "filters/conv_filter.h"
#include "filters/point_filters.h"
#include "support/cli_run.h"
#include "support/image_helpers.h"
#include "support/test_support.h"

namespace {

// Fills a 24-bit picture with pseudo-random colours. The fixed seed 17 gives the same pixels on
// every run, and the mask keeps each value to its low 24 bits.
void RandomPicture(TPixelGraphic& g, int width, int height) {
  g.SetSize(width, height, cr24Bit);
  std::mt19937 rng(17);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetPixel(x, y, rng() & 0xFFFFFFu);
}

// Each test gets a fresh temporary folder holding in.bmp, a random 23×17 picture. Convert hands
// that file to the CLI, while `picture` keeps the same pixels in memory for the engine side.
class CliFilters : public ::testing::Test {
 protected:
  void SetUp() override {
    RandomPicture(picture, 23, 17);
    picture.SaveToFile(dir.File("in.bmp"));
  }
  // Runs convert with the given options and loads the result.
  void Convert(const std::vector<std::string>& options, TPixelGraphic& result) {
    // The input and output names come before the options, so a case can pass several --filter
    // options and they keep their order.
    std::vector<std::string> args = {"convert", dir.File("in.bmp"), dir.File("out.bmp")};
    args.insert(args.end(), options.begin(), options.end());
    const vt::TCliRun run = vt::RunCli(args);
    // ASSERT in a helper returns only from Convert. A failed run is recorded with the CLI's
    // standard error, and out.bmp is then not loaded into result.
    ASSERT_EQ(run.status, 0) << run.err;
    result.LoadFromFile(dir.File("out.bmp"));
  }
  vt::TempDir dir;
  TPixelGraphic picture;
};

TEST_F(CliFilters, ResultsEqualTheEngines) {
  // Each case pairs CLI options with a lambda that does the same work through the library on a
  // copy of the fixture picture.
  struct Case {
    std::vector<std::string> options;
    std::function<void(TPixelGraphic&)> engine;
  } cases[] = {
      {{"--filter", "negative"}, [](TPixelGraphic& g) { TNegativeFilter f; g.ApplyFilter(f, g); }},
      {{"--filter", "gray:plain"},
       [](TPixelGraphic& g) {
         TGrayScaleFilter f;
         f.RGBWeighting = false;
         g.ApplyFilter(f, g);
       }},
      {{"--filter", "sharpen:0.75,50"},
       [](TPixelGraphic& g) {
         TConvFilter f;
         // With no shape given, sharpen is expected to use the Gaussian shape with true as the
         // second argument, and 0.75 and 50 pass through unchanged.
         f.SetupSharpen(dsGaussian, true, 0.75L, 50);
         TPixelGraphic out;
         out.ApplyFilter(f, g);
         g.Assign(&out);
       }},
      {{"--filter", "smooth:1.1,60:shape=tent:square"},
       [](TPixelGraphic& g) {
         TConvFilter f;
         // Compared with sharpen, "shape=tent" selects dsTent and ":square" turns the second
         // argument to false.
         f.SetupSmooth(dsTent, false, 1.1L, 60);
         TPixelGraphic out;
         out.ApplyFilter(f, g);
         g.Assign(&out);
       }},
      {{"--filter", "contour:1,100,black"},
       [](TPixelGraphic& g) {
         TConvFilter f;
         // The word "black" is expected to give false as the last argument; "white" is refused in
         // the bad-argument test below.
         f.SetupContour(dsRect, true, 1.0L, 100, false);
         TPixelGraphic out;
         out.ApplyFilter(f, g);
         g.Assign(&out);
       }},
      {{"--filter", "bcg:10,1.5,0.8,y"},
       [](TPixelGraphic& g) {
         TBCGFilter f;
         f.Brightness = 10;
         f.Contrast = 1.5L;
         f.Gamma = 0.8L;
         f.UseY = true;
         g.ApplyFilter(f, g);
       }},
      {{"--seed", "5", "--filter", "noise-color:40"},
       [](TPixelGraphic& g) {
         // The value of --seed seeds the engine's random source, so seed 5 on both sides gives the
         // same noise.
         TEffectRandom r(5);
         ApplyColorNoise(g, 40, r);
       }},
      {{"--filter", "mosaic:4", "--filter", "swirl:30"},
       [](TPixelGraphic& g) {
         // A single mosaic size of 4 becomes 4×4 blocks, and swirl then runs on the mosaic result,
         // in command-line order.
         ApplyMosaic(g, 4, 4);
         ApplySwirl(g, 30);
       }},
      {{"--filter", "mirror-v", "--filter", "rotate:30,noresize"},
       [](TPixelGraphic& g) {
         g.MirrorVertical();
         TPixelGraphic out;
         // With "noresize", the target keeps the source's width and height before the rotation
         // draws into it.
         out.SetSize(g.Width(), g.Height(), cr24Bit);
         out.Rotate(false, g, 30);
         g.Assign(&out);
       }},
      {{"--filter", "border:4,FF8000,ellipse"},
       [](TPixelGraphic& g) {
         TPixelGraphic out;
         out.SetSize(g.Width(), g.Height(), cr24Bit);
         // The hex colour FF8000 is read as red 0xFF=255, green 0x80=128, blue 0x00=0, and
         // "ellipse" becomes the first argument true.
         out.Border(true, 4, g, RGBOf(255, 128, 0));
         g.Assign(&out);
       }},
      {{"--filter", "redeye:2,3,9,8,20"},
       [](TPixelGraphic& g) {
         // The arguments 2,3,9,8 are read as x, y, width and height, so only the 9×8 block at
         // (2,3) is cut out, treated with strength 20 and pasted back.
         TPixelGraphic region;
         region.SetSize(9, 8, cr24Bit);
         region.CopyRect(0, 0, g, 2, 3, 9, 8);
         ApplyRedEye(region, 20);
         g.CopyRect(2, 3, region, 0, 0, 9, 8);
       }},
  };
  // Every case starts again from an unchanged copy of `picture`, and out.bmp is overwritten each
  // time.
  for (auto& c : cases) {
    TPixelGraphic viaCli, viaEngine;
    Convert(c.options, viaCli);
    viaEngine.Assign(&picture);
    c.engine(viaEngine);
    // The last option names the failing case, e.g. "swirl:30".
    EXPECT_TRUE(vt::SameColors(viaCli, viaEngine)) << c.options.back();
  }
}

// Negative applied twice must restore the original picture exactly.
TEST_F(CliFilters, FiltersRunInCommandLineOrder) {
  TPixelGraphic twice, redThenNegative, negativeThenRed;
  Convert({"--filter", "negative", "--filter", "negative"}, twice);
  EXPECT_TRUE(vt::SameColors(twice, picture));
  Convert({"--filter", "rgb:100,0,0", "--filter", "negative"}, redThenNegative);
  Convert({"--filter", "negative", "--filter", "rgb:100,0,0"}, negativeThenRed);
  // These two checks expect rgb:100,0,0 to leave red at 255 whatever came before. Red at (3,3) is
  // therefore 0 when negative runs after it and 255 when negative runs first.
  EXPECT_EQ(RedOf(redThenNegative.Colors(3, 3)), 0u);
  EXPECT_EQ(RedOf(negativeThenRed.Colors(3, 3)), 255u);
}

TEST_F(CliFilters, BadArgumentsAreUsageErrorsNamingTheFilter) {
  // Each argument is malformed in its own way, such as a missing value, a bad word, an
  // out-of-range number or a wrong hex colour.
  const char* bad[] = {"sharpen:0,50",    "sharpen:0.75",     "blur:2.5,100:square", "rgb:1,2",
                       "hls:200,0,0",     "bcg:0,0.1,1",      "fisheye:x",           "swirl:0",
                       "radial:nan,0,0,1", "border:3,GGGGGG", "gray:dark",           "mosaic:-1",
                       "redeye:1,2,3",    "contour:1,100,white"};
  for (const char* arg : bad) {
    const vt::TCliRun run = vt::RunCli({"convert", dir.File("in.bmp"), dir.File("x.bmp"), "--filter", arg});
    EXPECT_EQ(run.status, 2) << arg;
    const std::string& err = run.err;
    // The filter name is the text before ':', e.g. "sharpen:0,50" gives "sharpen".
    const std::string name = std::string(arg).substr(0, std::string(arg).find(':'));
    EXPECT_NE(err.find("--filter " + name), std::string::npos) << arg << ": " << err;
  }
  // An unknown filter is also a usage error, but only its bare name is required in the message.
  const vt::TCliRun run = vt::RunCli({"convert", dir.File("in.bmp"), dir.File("x.bmp"), "--filter", "sepia"});
  EXPECT_EQ(run.status, 2);
  const std::string& err = run.err;
  EXPECT_NE(err.find("sepia"), std::string::npos) << err;
}

}  // namespace
