// The contact sheet: layout arithmetic, the shadow and frame, text clipping
// and whole sheets drawn by any number of threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "PGraphic.h"
#include "support/test_support.h"
#include "thumbcore/sheet_effects.h"
#include "thumbcore/sheet_layout.h"
#include "thumbcore/sheet_render.h"
#include "thumbcore/sheet_text.h"

namespace {

// Fills a 24-bit picture with one colour by setting the background and clearing.
void WriteSolid(const std::string& file, int w, int h, TRGB colour) {
  TPixelGraphic g;
  g.SetSize(w, h, cr24Bit);
  g.SetBackGroundColor(colour);
  g.Clear();
  g.SaveToFile(file);
}

// A picture with detail, so sharpening and scaling show.
void WriteGradient(const std::string& file, int w, int h) {
  TPixelGraphic g;
  g.SetSize(w, h, cr24Bit);
  // Red climbs 5 per column, plus 80 on rows where bit 3 is set. Green climbs 3 per row, and blue
  // is the low byte of x XOR y.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetColor(x, y, RGBOf(x * 5 + (y & 8) * 10, y * 3, (x ^ y) & 0xFF));
  g.SaveToFile(file);
}

bool SamePixels(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), std::size_t(a.Width()) * 3) != 0) return false;
  return true;
}

// Collects the events RenderSheet reports: failed paths, a failed background and the index of each
// processed file.
struct TRecorder : TSheetEvents {
  void LoadFailed(const std::string& path) override { failed.push_back(path); }
  void BackgroundFailed(const std::string& path) override { background = path; }
  void Processing(int k, int n) override { steps.push_back(k); }
  std::vector<std::string> failed;
  std::string background;
  std::vector<int> steps;
};

}  // namespace

// For grid {96, 6, 20, 30}, one row is 96 high and the gap between rows is 30. The width is 20
// margin + 6 * 96 + 5 * 20 + 20 margin = 716. Column k % 6 starts at 20 + 116 * column.
TEST(SheetLayout, SizesAndCells) {
  struct Case {
    TSheetGrid grid;
    int count, title, footer;
    std::int64_t width, height;
    int k, left, top;
  } cases[] = {
      // 40 + 576 + 100 = 716 by 60 + 192 + 30; the seventh in row 1, column 0.
      {{96, 6, 20, 30}, 7, 0, 0, 716, 282, 6, 20, 146},
      {{96, 6, 20, 30}, 6, 0, 0, 716, 156, 5, 20 + 5 * 116, 20},
      {{96, 6, 20, 30}, 2, 0, 0, 716, 156, 1, 136, 20},  // fewer files than columns: still six wide
      {{96, 6, 20, 30}, 7, 51, 0, 716, 333, 6, 20, 197}, // a title moves every cell down
      {{96, 6, 20, 30}, 7, 51, 14, 716, 347, 0, 20, 71},
      {{30, 2, 5, 20}, 5, 0, 0, 105, 190, 4, 20, 120},
  };
  for (const Case& c : cases) {
    const TSheetLayout l = SheetLayout(c.grid, c.count, c.title, c.footer);
    SCOPED_TRACE(std::to_string(c.count) + " files, title " + std::to_string(c.title));
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
    EXPECT_EQ(l.CellLeft(c.k), c.left);
    EXPECT_EQ(l.CellTop(c.k), c.top);
  }
}

TEST(SheetLayout, PicturesNamesAndLines) {
  const TSheetLayout l = SheetLayout({96, 6, 20, 30}, 8, 0, 12);
  const int left = l.CellLeft(7), top = l.CellTop(7);
  // A landscape 96 x 48 picture sits on the cell's bottom edge. A portrait 48 x 96 picture is
  // centred, (96 - 48) / 2 = 24 in.
  EXPECT_EQ(l.PicturePlace(7, 96, 48), (TSheetPoint{left, top + 48}));       // landscape: on the bottom
  EXPECT_EQ(l.PicturePlace(7, 48, 96), (TSheetPoint{left + 24, top}));       // portrait: centred
  const TSheetTextPlace narrow = l.NamePlace(7, 50);
  EXPECT_EQ(narrow.x, left + 48 - 25);
  EXPECT_EQ(narrow.y, top + 100);
  // A name of 116 = 96 + 20 fills the cell plus half a gap on each side, so it starts 10 left of
  // the cell. Its clip spans from there to 10 past the cell.
  const TSheetTextPlace wide = l.NamePlace(7, 116);  // S + HSpace: no longer centred
  EXPECT_EQ(wide.x, left - 10);
  EXPECT_EQ(wide.clipLeft, left - 10);
  EXPECT_EQ(wide.clipRight, left + 96 + 10);
  EXPECT_EQ(wide.clipBottom, top + 120);
  bool tooLong = true;
  // A line that fits is centred, at (716 - 116) / 2 = 300. A line of 717, wider than the sheet,
  // starts at 0 and sets tooLong.
  EXPECT_EQ(l.LineLeft(116, tooLong), (716 - 116) / 2);
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(l.LineLeft(717, tooLong), 0);
  EXPECT_TRUE(tooLong);
  EXPECT_EQ(l.FooterTop(), int(l.height) - 12 - 10);
}

TEST(SheetLayout, HugeSheetsAreRefusedByName) {
  const TSheetLayout ok = SheetLayout({96, 6, 20, 30}, 200, 0, 0);
  EXPECT_EQ(SheetSizeProblem(ok, std::int64_t(1) << 30), "");
  // 2 columns of 900 with a 100 gap give 40 + 1800 + 100 = 1940 wide. 50000 rows give 60 +
  // 45000000 + 4999900 = 49999960 high. The message must name both numbers.
  const TSheetLayout huge = SheetLayout({900, 2, 100, 100}, 100000, 0, 0);
  EXPECT_EQ(huge.height, 60 + 50000LL * 900 + 49999LL * 100);
  const std::string problem = SheetSizeProblem(huge, std::int64_t(1) << 30);
  EXPECT_NE(problem.find("1940 X 49999960"), std::string::npos) << problem;
  // A sheet that fits int but not memory.
  EXPECT_NE(SheetSizeProblem(SheetLayout({900, 20, 100, 100}, 400, 0, 0), std::int64_t(1) << 30), "");
}

TEST(SheetEffects, ShadowAndBorder) {
  TPixelGraphic sheet;
  sheet.SetSize(40, 40, cr24Bit);
  sheet.SetBackGroundColor(RGBOf(200, 120, 240));
  sheet.Clear();
  const int x = 5, y = 5, w = 20, h = 10;
  // Each shaded value is (v / 12) * e + v / 2, where e is the distance out. Next to the picture e
  // is 0, so 200 becomes 100.
  DrawDropShadow(sheet, x, y, w, h);
  EXPECT_EQ(sheet.Colors(x + 6, y + h), RGBOf(100, 60, 120));  // next to the picture: halved
  EXPECT_EQ(sheet.Colors(x + 5, y + h), RGBOf(200, 120, 240)); // before the shadow starts
  EXPECT_EQ(sheet.Colors(x + w, y + 6), RGBOf(100, 60, 120));  // the column right of it
  // At the outer corner e = 5, so 200 becomes 16 * 5 + 100 = 180. One row further stays unshaded,
  // so six rows are expected.
  EXPECT_EQ(sheet.Colors(x + w + 5, y + h + 5), RGBOf(16 * 5 + 100, 10 * 5 + 60, 20 * 5 + 120));
  EXPECT_EQ(sheet.Colors(x + w + 5, y + h + 6), RGBOf(200, 120, 240));
  EXPECT_EQ(sheet.Colors(x + w - 1, y + h - 1), RGBOf(200, 120, 240));  // under the picture itself
  // Shade skips pixels outside the sheet, so a shadow past the corner is just cut off.
  DrawDropShadow(sheet, 30, 30, 20, 20);  // reaches past the sheet: clipped, no fault

  TPixelGraphic cell;
  cell.SetSize(5, 4, cr24Bit);
  DrawPictureBorder(cell, RGBOf(255, 0, 0));
  for (int yy = 0; yy < 4; ++yy)
    for (int xx = 0; xx < 5; ++xx)
      EXPECT_EQ(cell.Colors(xx, yy), (xx == 0 || yy == 0 || xx == 4 || yy == 3) ? RGBOf(255, 0, 0) : 0u);
}

TEST(SheetText, DrawsInsideItsClipOnly) {
  TSheetTextDrawer text;
  const TSheetFont font{"Arial", 24, RGBOf(0, 0, 0)};
  EXPECT_GT(text.TextWidth(font, "WWWW"), text.TextWidth(font, "ii"));
  EXPECT_GT(text.TextHeight(font), FontPixels(24) - 2);  // ascent and descent: about the em or more
  EXPECT_EQ(FontPixels(8), 11);
  EXPECT_EQ(FontPixels(24), 32);

  TPixelGraphic g;
  g.SetSize(200, 60, cr24Bit);
  g.SetBackGroundColor(RGBOf(255, 255, 255));
  g.Clear();
  // The last four arguments act as clip left, top, right and bottom, since the check counts
  // columns 20 to 59 as inside.
  text.Draw(g, font, 0, 10, "WWWWWWWWWWWW", 20, 0, 60, 60);
  int inside = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (g.Colors(x, y) != RGBOf(255, 255, 255)) ++(x >= 20 && x < 60 ? inside : outside);
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST(SheetRender, PicturesLandInTheirCells) {
  vt::TempDir dir;
  WriteSolid(dir.File("wide.bmp"), 200, 100, RGBOf(255, 0, 0));
  WriteSolid(dir.File("tall.bmp"), 100, 200, RGBOf(0, 0, 255));
  {
    TFileStream s(dir.File("broken.png"), TFileMode::Create);
    s.WriteString("no picture here");
  }
  TSheetOptions o;
  o.autoSharpen = o.border = o.shadow = o.fileNames = false;
  o.background = RGBOf(0, 255, 0);
  TRecorder events;
  // Three files fill one row of the default grid, so the sheet is 716 x 156 like the single-row
  // layout case.
  const auto sheet =
      RenderSheet(o, {dir.File("wide.bmp"), dir.File("broken.png"), dir.File("tall.bmp")}, events, 2);
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->Width(), 716);
  EXPECT_EQ(sheet->Height(), 156);
  // The broken file is reported, yet still counts as a processed step.
  EXPECT_EQ(events.failed, std::vector<std::string>{dir.File("broken.png")});
  EXPECT_EQ(events.steps, (std::vector<int>{0, 1, 2}));
  // wide: 96 x 48 at (20, 20 + 48); tall: 48 x 96 at (20 + 2 * 116 + 24, 20).
  EXPECT_EQ(sheet->Colors(20, 68), RGBOf(255, 0, 0));
  EXPECT_EQ(sheet->Colors(115, 115), RGBOf(255, 0, 0));
  EXPECT_EQ(sheet->Colors(20, 67), RGBOf(0, 255, 0));
  // 136 + 48 is the middle of cell 1, the broken file's cell.
  EXPECT_EQ(sheet->Colors(136 + 48, 60), RGBOf(0, 255, 0));  // the broken file's cell stays background
  // The tall picture starts at 20 + 2 * 116 + 24 = 276 and ends at 276 + 47 = 323.
  EXPECT_EQ(sheet->Colors(276, 20), RGBOf(0, 0, 255));
  EXPECT_EQ(sheet->Colors(275, 20), RGBOf(0, 255, 0));
  EXPECT_EQ(sheet->Colors(323, 115), RGBOf(0, 0, 255));
}

TEST(SheetRender, SameSheetWithAnyNumberOfThreads) {
  vt::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 9; ++i) {
    files.push_back(dir.File("picture_with_a_long_name_" + std::to_string(i) + ".bmp"));
    WriteGradient(files.back(), 60 + 17 * i, 90 - 5 * i);
  }
  WriteGradient(dir.File("tile.bmp"), 37, 23);
  TSheetOptions o;  // the window's defaults: sharpen, border, shadow, names
  o.grid = {64, 4, 15, 25};
  o.bevel = true;
  o.title = o.footer = true;
  o.useBackgroundImage = true;
  o.backgroundImage = dir.File("tile.bmp");
  TRecorder one, four;
  // The same options rendered on one thread and on four must give identical bytes, including
  // names, shadows and the tiled background.
  const auto a = RenderSheet(o, files, one, 1);
  const auto b = RenderSheet(o, files, four, 4);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SamePixels(*a, *b));
  EXPECT_TRUE(one.failed.empty());
  EXPECT_EQ(one.background, "");
  // The tile repeats from the top-left corner.
  EXPECT_EQ(a->Colors(0, 0), a->Colors(37, 23));
}

TEST(SheetRender, MissingBackgroundLeavesThePlainColourAndStopEndsTheRun) {
  vt::TempDir dir;
  WriteSolid(dir.File("a.bmp"), 10, 10, RGBOf(1, 1, 1));
  TSheetOptions o;
  o.useBackgroundImage = true;
  o.backgroundImage = dir.File("missing.bmp");
  o.background = RGBOf(9, 99, 199);
  TRecorder events;
  const auto sheet = RenderSheet(o, {dir.File("a.bmp")}, events, 1);
  // A missing background image is reported through BackgroundFailed, and the plain background
  // colour fills the sheet.
  EXPECT_EQ(events.background, dir.File("missing.bmp"));
  EXPECT_EQ(sheet->Colors(0, 0), RGBOf(9, 99, 199));

  struct TStopAtOnce : TSheetEvents {
    bool Stopped() override { return true; }
  } stop;
  // Stopped returning true makes RenderSheet return null rather than a partial sheet.
  EXPECT_EQ(RenderSheet(o, {dir.File("a.bmp"), dir.File("a.bmp")}, stop, 2), nullptr);

  TSheetOptions huge;
  huge.grid = {900, 2, 100, 100};
  const std::vector<std::string> many(5000, dir.File("a.bmp"));
  // 5000 files in 2 columns make 2500 rows of 900 plus 100 gaps, so RenderSheet throws
  // ESheetTooLarge instead of drawing.
  EXPECT_THROW(RenderSheet(huge, many, events, 1), ESheetTooLarge);
}
