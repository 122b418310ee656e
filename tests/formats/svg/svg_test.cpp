// SVG drawings read by the engine and compared with rsvg-convert (librsvg's
// own tool, on white); the pixel budget a small file may ask for; files
// found by their extension only.
#include <gtest/gtest.h>

#include "formats/svg/svg.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

// A 60 x 40 view box drawn at 120 x 80, so one user unit is two pixels. It uses a gradient with
// partial opacity, a semi-transparent stroked circle and text that needs a system font.
const char* const kShapes = R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="120" height="80" viewBox="0 0 60 40">
  <defs><linearGradient id="g"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f" stop-opacity="0.3"/></linearGradient></defs>
  <rect x="2" y="2" width="56" height="20" fill="url(#g)"/>
  <circle cx="30" cy="30" r="8" fill="green" stroke="black" stroke-width="1.5" opacity="0.7"/>
  <text x="4" y="38" font-family="DejaVu Sans" font-size="7">Vistamo</text>
</svg>)svg";

// Runs rsvg-convert with a white background into r.png inside dir, then decodes that file. The
// size is forced only when width is positive, and height is read only then.
ref::TRaw RsvgConvert(const std::string& svg, const vt::TempDir& dir, int width = 0, int height = 0) {
  std::vector<std::string> argv{"rsvg-convert", "-b", "white"};
  if (width > 0) argv.insert(argv.end(), {"-w", std::to_string(width), "-h", std::to_string(height)});
  argv.insert(argv.end(), {svg, "-o", dir.File("r.png")});
  return ref::DecodeThroughPng(argv, dir.File("r.png"));
}

TEST(SvgReader, DrawsAsRsvgConvertOnWhite) {
  VT_REQUIRE_PROGRAMS("rsvg-convert");
  vt::TempDir dir;
  ref::WriteBytes(dir.File("d.svg"), vt::ToBytes(kShapes));
  TPixelGraphic g;
  g.LoadFromFile(dir.File("d.svg"));
  ASSERT_EQ(g.Width(), 120);  // its width and height, not the view box
  ASSERT_EQ(g.Height(), 80);
  EXPECT_EQ(g.BackGroundColor(), 0xFFFFFFu);
  // The reference is composed onto white before comparing, and each channel may differ by at most
  // 1.
  EXPECT_LE(ref::MaxDifference(ref::RgbOf(g), ref::ComposeOnto(RsvgConvert(dir.File("d.svg"), dir), 0xFFFFFF)), 1);
  // The text came through fontconfig: dark pixels where it stands.
  int dark = 0;
  // The text sits at y = 38 with font size 7 in user units, which is roughly 62 to 76 in pixels at
  // scale 2, starting near x = 8.
  for (int y = 62; y < 78; ++y)
    for (int x = 8; x < 80; ++x) dark += GreenOf(g.Colors(x, y)) < 100;
  EXPECT_GT(dark, 30);
  // Compressed drawings read alike.
  ASSERT_TRUE(vt::RunTool({"/bin/sh", "-c", "gzip -c " + dir.File("d.svg") + " > " + dir.File("d.svgz")}));
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("d.svg"), dir.File("d.svgz")));
}

// The pixel size comes from width and height when given, else from the view box, else from the
// drawing's extent.
TEST(SvgReader, SizeFromTheViewBoxOrTheDrawing) {
  vt::TempDir dir;
  struct Case {
    const char* svg;
    // A size of 2in becomes 192 pixels at 96 per inch. With no size at all the rect's far corner
    // (10 + 50, 5 + 20) gives 60 x 25.
    int width, height;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 150"><rect width="10" height="10"/></svg>)", 300, 150},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="2in" height="1in"><rect width="10" height="10"/></svg>)", 192, 96},
      {R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="10" y="5" width="50" height="20"/></svg>)", 60, 25},
  };
  for (const Case& c : cases) {
    ref::WriteBytes(dir.File("s.svg"), vt::ToBytes(c.svg));
    TPixelGraphic g;
    g.LoadFromFile(dir.File("s.svg"));
    EXPECT_EQ(g.Width(), c.width) << c.svg;
    EXPECT_EQ(g.Height(), c.height) << c.svg;
  }
}

TEST(SvgDrawingSize, OwnSizeWithinTheBudgetElseScaledUniformly) {
  struct Case {
    double width, height;
    std::int64_t bytes;
    // w and h are the pixel size expected from a declared size and a file size in bytes.
    // Scaled-down results keep the side ratio: 2293 / 1835 is about 1.25, like 100000 / 80000. A
    // 40000-wide side is held at 32767, with the height scaled to 10 * 32767 / 40000, cut to 8.
    int w, h;
  } cases[] = {
      {120, 80, 500, 120, 80},
      {100.4, 49.6, 500, 100, 50},            // rounded
      {2000, 2000, 500, 2000, 2000},          // 4 Mpx: believed
      {100000, 80000, 232, 2293, 1835},       // a small file asking for 8 Gpx
      {100000, 80000, 10'000'000, 18318, 14654},  // a large file earns more, within the cap (its surface)
      {40000, 10, 100, 32767, 8},             // Cairo's longest side
      {0, 50, 100, 1, 1},
  };
  for (const Case& c : cases) {
    const TSvgSize s = SvgDrawingSize(c.width, c.height, c.bytes);
    EXPECT_EQ(s.width, c.w) << c.width << "x" << c.height << " " << c.bytes;
    EXPECT_EQ(s.height, c.h) << c.width << "x" << c.height << " " << c.bytes;
  }
}

TEST(SvgReader, ASmallFileAskingForAHugeDrawingIsDrawnSmallerAndCorrect) {
  VT_REQUIRE_PROGRAMS("rsvg-convert");
  vt::TempDir dir;
  ref::WriteBytes(dir.File("h.svg"),
                  vt::ToBytes(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100000" height="80000" viewBox="0 0 10 8">)"
                              R"(<rect width="5" height="8" fill="#00f"/><circle cx="7.5" cy="4" r="2" fill="red"/></svg>)"));
  TFileInfo info;
  std::string format;
  // The file info keeps the declared size and states the drawn size in ExtraText.
  ASSERT_TRUE(GetFileInfoByName(dir.File("h.svg"), 0, info, format));
  EXPECT_EQ(format, "Scalable Vector Graphics");
  EXPECT_EQ(info.Width, 100000);  // the declared size
  EXPECT_EQ(info.Height, 80000);
  TPixelGraphic g;
  g.LoadFromFile(dir.File("h.svg"));
  // The expected size comes from the same function, so the test follows any change to the budget.
  const TSvgSize drawn = SvgDrawingSize(100000, 80000, 183);
  EXPECT_EQ(info.ExtraText, "(drawn at " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) + ")");
  ASSERT_EQ(g.Width(), drawn.width);
  ASSERT_EQ(g.Height(), drawn.height);
  // rsvg-convert scales the drawing its own way: edges may fall a fraction of a pixel apart.
  EXPECT_LT(vt::MeanDifference(ref::RgbOf(g), ref::ComposeOnto(RsvgConvert(dir.File("h.svg"), dir, g.Width(), g.Height()),
                                                               0xFFFFFF)),
            0.5);
}

TEST(SvgReader, OtherFilesAndTheNetworkAreNotReached) {
  vt::TempDir dir;
  ASSERT_TRUE(vt::WriteFlatPng(dir.File("red.png"), 8, 8, 0xFF0000));
  // Three references: an absolute file URL, a name relative to the drawing, and an HTTP address on
  // the loopback interface.
  const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)") +
                          R"(<image href="file://)" + dir.File("red.png") + R"(" width="20" height="20"/>)" +
                          R"(<image href="red.png" width="20" height="20"/>)" +
                          R"(<image href="http://127.0.0.1:9/x.png" width="20" height="20"/></svg>)";
  ref::WriteBytes(dir.File("refs.svg"), vt::ToBytes(svg));
  TPixelGraphic g;
  g.LoadFromFile(dir.File("refs.svg"));
  ASSERT_EQ(g.Width(), 20);
  // Every pixel must stay white, so none of the three images was drawn.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(g.Colors(x, y), 0xFFFFFFu) << x << "," << y;
}

TEST(SvgReader, FoundByExtensionOnlyAndBrokenFilesEndInTheFormatsMessage) {
  vt::TempDir dir;
  ref::WriteBytes(dir.File("d.xml"), vt::ToBytes(kShapes));
  ref::WriteBytes(dir.File("bad.svg"), vt::ToBytes("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\"><rect"));
  TPixelGraphic g;
  // The same content under an .xml name is not recognized, because SVG is chosen by extension
  // only.
  EXPECT_EQ(vt::ErrorOf([&] { g.LoadFromFile(dir.File("d.xml")); }), "Unknown file format");
  // A cut-off element must raise the SVG reader's own exception class, with a text that starts
  // "SVG: ".
  const std::string error = vt::ErrorOfClass<EPGSVGFileFormatReader>([&] { g.LoadFromFile(dir.File("bad.svg")); });
  EXPECT_EQ(error.rfind("SVG: ", 0), 0u) << error;
}

}  // namespace
