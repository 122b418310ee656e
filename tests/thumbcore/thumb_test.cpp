// Thumbnail sizes, names, cells and files.
#include <gtest/gtest.h>

#include <cerrno>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "PGraphic.h"
#include "support/test_support.h"
#include "thumbcore/thumb_names.h"
#include "thumbcore/thumb_picture.h"
#include "thumbcore/thumb_size.h"

namespace {

// A w x h picture: left half `left`, right half `right`.
void WriteHalves(const std::string& file, int w, int h, TRGB left, TRGB right) {
  TPixelGraphic g;
  g.SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g.SetColor(x, y, x < w / 2 ? left : right);
  g.SaveToFile(file);
}

// Each channel may differ by up to `tolerance`, which allows for JPEG's lossy samples.
bool Near(TRGB a, TRGB b, int tolerance) {
  return std::abs(int(RedOf(a)) - int(RedOf(b))) <= tolerance &&
         std::abs(int(GreenOf(a)) - int(GreenOf(b))) <= tolerance &&
         std::abs(int(BlueOf(a)) - int(BlueOf(b))) <= tolerance;
}

}  // namespace

// The fit size keeps a picture smaller than `size` in both dimensions. The sheet size enlarges it:
// 3 x 2 at 96 becomes 96 x 64. 1000 x 7 at 64 would be 0.448 high and is kept at 1.
TEST(ThumbSize, FitAndSheetRules) {
  struct Case {
    int w, h, size;
    TThumbSize fit, sheet;
  } cases[] = {
      {40, 30, 64, {40, 30}, {64, 48}},       // small: kept in the explorer, enlarged on a sheet
      {640, 480, 64, {64, 48}, {64, 48}},
      {480, 640, 64, {48, 64}, {48, 64}},
      {100, 50, 80, {80, 40}, {80, 40}},
      {64, 30, 64, {64, 30}, {64, 30}},       // one side equal: not smaller in both
      {200, 100, 96, {96, 48}, {96, 48}},
      {100, 200, 96, {48, 96}, {48, 96}},
      {100, 100, 96, {96, 96}, {96, 96}},     // square counts as portrait
      {3, 2, 96, {3, 2}, {96, 64}},
      {1000, 7, 64, {64, 1}, {64, 1}},        // never below one pixel
      {0, 10, 64, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitThumbnail(c.w, c.h, c.size), c.fit) << c.w << "x" << c.h << " in " << c.size;
    EXPECT_EQ(SheetPictureSize(c.w, c.h, c.size), c.sheet) << c.w << "x" << c.h << " in " << c.size;
  }
}

TEST(ThumbSize, LoadScaleCoversTheTarget) {
  // 6000 / 8 = 750 and 4000 / 8 = 500 still cover 128 x 85, so 8 is chosen. For 800 wide, 750
  // falls short, so 4 (1500 x 1000) is chosen.
  EXPECT_EQ(LoadScaleDenominator(6000, 4000, 128, 85), 8);
  EXPECT_EQ(LoadScaleDenominator(6000, 4000, 800, 533), 4);
  // 1001 / 8 rounded up is 126, which covers 126 but not 127. Each expectation is the largest
  // denominator whose rounded-up size still reaches the target.
  EXPECT_EQ(LoadScaleDenominator(1001, 1001, 126, 126), 8);  // 126 x 126 after rounding up
  EXPECT_EQ(LoadScaleDenominator(1001, 1001, 127, 127), 4);
  EXPECT_EQ(LoadScaleDenominator(100, 100, 96, 96), 1);
}

// Only the text after the last dot is replaced. A leading dot, as in ".hidden", does not start an
// extension, so the whole name is kept and the extension appended.
TEST(ThumbNames, OnlyTheExtensionIsReplaced) {
  struct Case {
    const char *name, *prefix, *ext, *expected;
  } cases[] = {
      {"sunset.bmp", "thm_", "jpg", "thm_sunset.jpg"},
      {"photo.jpg", "thm_", "png", "thm_photo.png"},
      {"a.b.jpg", "thm_", "png", "thm_a.b.png"},
      {"README", "", "bmp", "README.bmp"},
      {".hidden", "p", "tga", "p.hidden.tga"},
      {"photo.jpg", "", "jpg", "photo.jpg"},  // the caller keeps this from its source
  };
  for (const Case& c : cases) EXPECT_EQ(ThumbnailFileName(c.name, c.prefix, c.ext), c.expected) << c.name;
}

// The cell is size x size, with the picture at the top, centred across: 40 in 64 starts at (64 -
// 40) / 2 = 12, and 48 starts at 8.
TEST(ThumbPicture, CellPlacesThePictureTopCentred) {
  vt::TempDir dir;
  const TRGB red = RGBOf(255, 0, 0), blue = RGBOf(0, 0, 255), bg = kThumbListBackground;
  struct Case {
    int w, h, size, x, pw, ph;
  } cases[] = {
      {40, 30, 64, 12, 40, 30},
      {640, 480, 64, 0, 64, 48},
      {480, 640, 64, 8, 48, 64},
      {100, 50, 80, 0, 80, 40},
  };
  for (const Case& c : cases) {
    const std::string file = dir.File("p" + std::to_string(c.w) + ".bmp");
    WriteHalves(file, c.w, c.h, red, blue);
    TPixelGraphic picture, cell;
    const TThumbSource source = LoadThumbnailSource(file, TThumbRule::Fit, c.size, picture);
    MakeThumbnailCell(picture, source, c.size, bg, cell);
    ASSERT_EQ(cell.Width(), c.size);
    ASSERT_EQ(cell.Height(), c.size);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(cell.Colors(c.x, 0), red);                        // top-left of the picture
    EXPECT_EQ(cell.Colors(c.x + c.pw - 1, c.ph - 1), blue);     // its bottom-right
    // Two columns left of the picture's middle is still in the red half.
    EXPECT_EQ(cell.Colors(c.x + c.pw / 2 - 2, c.ph / 2), red);
    if (c.x > 0) {
      EXPECT_EQ(cell.Colors(c.x - 1, 0), bg);        // left of it
    }
    if (c.x + c.pw < c.size) {
      EXPECT_EQ(cell.Colors(c.x + c.pw, c.ph / 2), bg);  // right of it
    }
    if (c.ph < c.size) {
      EXPECT_EQ(cell.Colors(c.size / 2, c.ph), bg);  // below it
    }
  }
}

TEST(ThumbPicture, JpegIsDecodedAtTheSmallestScaleThatCovers) {
  vt::TempDir dir;
  const std::string file = dir.File("big.jpg");
  WriteHalves(file, 1600, 1200, RGBOf(200, 30, 30), RGBOf(30, 30, 200));
  TPixelGraphic picture;
  // 1600 x 1200 at 1/8 is 200 x 150, which still covers the 64 x 48 thumbnail.
  const TThumbSource source = LoadThumbnailSource(file, TThumbRule::Fit, 64, picture);
  EXPECT_EQ(source.fileWidth, 1600);
  EXPECT_EQ(source.fileHeight, 1200);
  EXPECT_EQ(picture.Width(), 200);  // 1/8
  EXPECT_EQ(picture.Height(), 150);
  // A sheet cell of 300 needs more: 1/4 (400 x 300).
  TPixelGraphic larger;
  // At 1/8, 200 is below 300, so the sheet rule decodes at 1/4: 400 x 300.
  LoadThumbnailSource(file, TThumbRule::Sheet, 300, larger);
  EXPECT_EQ(larger.Width(), 400);
  // Later loads on the thread are full size again.
  TPixelGraphic full;
  // This checks that the reduced scale does not carry over to a later plain load.
  full.LoadFromFile(file);
  EXPECT_EQ(full.Width(), 1600);

  TPixelGraphic cell;
  MakeThumbnailCell(picture, source, 64, kThumbListBackground, cell);
  EXPECT_TRUE(Near(cell.Colors(8, 20), RGBOf(200, 30, 30), 12));
  EXPECT_TRUE(Near(cell.Colors(56, 20), RGBOf(30, 30, 200), 12));
  // The picture fills rows 0 to 47, so row 50 is background.
  EXPECT_EQ(cell.Colors(32, 50), kThumbListBackground);  // 64 x 48 picture, then background
}

TEST(ThumbPicture, SaveThumbnailFileWritesTheCell) {
  vt::TempDir dir;
  WriteHalves(dir.File("photo.bmp"), 100, 50, RGBOf(0, 200, 0), RGBOf(0, 0, 0));
  // 100 x 50 fitted into 80 becomes 80 x 40 at the top left. (79, 39) is its last pixel, and row
  // 40 is background.
  SaveThumbnailFile(dir.File("photo.bmp"), 80, RGBOf(1, 2, 3), dir.File("thm_photo.png"));
  TPixelGraphic g;
  g.LoadFromFile(dir.File("thm_photo.png"));
  EXPECT_EQ(g.Width(), 80);
  EXPECT_EQ(g.Height(), 80);
  EXPECT_EQ(g.Colors(0, 0), RGBOf(0, 200, 0));
  EXPECT_EQ(g.Colors(79, 39), RGBOf(0, 0, 0));
  EXPECT_EQ(g.Colors(40, 40), RGBOf(1, 2, 3));

  // An unreadable source raises and writes nothing.
  {
    TFileStream s(dir.File("broken.jpg"), TFileMode::Create);
    s.WriteString("not a picture");
  }
  // An unreadable source throws EPixelGraphic before any output file is created.
  EXPECT_THROW(SaveThumbnailFile(dir.File("broken.jpg"), 64, 0, dir.File("thm_broken.bmp")), EPixelGraphic);
  EXPECT_FALSE(std::filesystem::exists(dir.File("thm_broken.bmp")));

  // A thumbnail that may not replace leaves a file of that name as it is.
  try {
    // With TAtomicReplace::Never, an existing target gives EAtomicFileError carrying EEXIST.
    SaveThumbnailFile(dir.File("photo.bmp"), 64, 0, dir.File("broken.jpg"), nullptr, TAtomicReplace::Never);
    ADD_FAILURE() << "the thumbnail replaced the file";
  } catch (const EAtomicFileError& e) {
    EXPECT_EQ(e.Error(), EEXIST);
  }
  TFileStream kept(dir.File("broken.jpg"), TFileMode::OpenRead);
  // 13 is the length of "not a picture", so the old content is untouched.
  EXPECT_EQ(kept.Size(), 13);
}

TEST(ThumbPicture, StopEndsALoadEarly) {
  vt::TempDir dir;
  WriteHalves(dir.File("big.jpg"), 1200, 900, RGBOf(9, 9, 9), RGBOf(9, 9, 9));
  std::atomic<bool> stop{true};
  // The stop flag is already set, so the load ends early and no thumbnail is written.
  SaveThumbnailFile(dir.File("big.jpg"), 64, 0, dir.File("thm.bmp"), &stop);
  EXPECT_FALSE(std::filesystem::exists(dir.File("thm.bmp")));
}
