// The frame arithmetic of printed album pages.
#include <gtest/gtest.h>

#include "albumcore/frame_layout.h"

TEST(FrameLayout, RoundsHalvesToEven) {
  const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {1466.6667, 1467}, {-0.5, 0}, {-1.5, -2}};
  for (const auto& [value, expected] : cases) EXPECT_EQ(RoundEven(value), expected) << value;
}

TEST(FrameLayout, FramesOfAPage) {
  // Letter at 300 dpi, 1-inch margins: 1950 x 2700 inside, 2 x 3 frames of 975 x 900.
  TPageGeometry letter{300, 300, 2550, 3300};
  std::vector<TFrameRect> f = ComputeFrames(letter, 2, 3);
  ASSERT_EQ(f.size(), 6u);
  EXPECT_EQ(f[0], (TFrameRect{300, 300, 1275, 1200}));
  EXPECT_EQ(f[1], (TFrameRect{1275, 300, 2250, 1200}));
  EXPECT_EQ(f[5], (TFrameRect{1275, 2100, 2250, 3000}));
  // Different horizontal and vertical resolution, widths that do not divide.
  TPageGeometry odd{600, 300, 5101, 3300, 0.5, 0.25, 1, 1};
  f = ComputeFrames(odd, 3, 1);
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0], (TFrameRect{300, 300, 1850, 3000}));  // (5101 - 300 - 150) div 3 = 1550
  EXPECT_EQ(f[2], (TFrameRect{3400, 300, 4950, 3000}));
  // Cols and rows beyond 6 are held there; a page smaller than its margins has empty frames.
  EXPECT_EQ(ComputeFrames(letter, 9, 0).size(), 6u);
  for (const TFrameRect& r : ComputeFrames(TPageGeometry{300, 300, 100, 100}, 2, 2)) EXPECT_EQ(r.Width(), 0);
}

TEST(FrameLayout, PictureInItsFrame) {
  struct Case {
    const char* what;
    TFrameRect frame;
    int width, height, border;
    TFrameRect expected;
  };
  const Case cases[] = {
      // w = 2200, h = Round(2/3 * 2200) = 1467, centred: top = (3000 - 1467) div 2 = 766.
      {"wide picture, tall frame", {0, 0, 2400, 3000}, 3000, 2000, 100, {100, 766, 2300, 2233}},
      // h would be 3300 > 2800: h = 2800, w = Round(2800 / 1.5) = 1867, left = (2400 - 1867) div 2 = 266.
      {"tall picture, height binds", {0, 0, 2400, 3000}, 2000, 3000, 100, {266, 100, 2133, 2900}},
      {"offset frame, square picture", {300, 1200, 1275, 2100}, 100, 100, 20, {357, 1220, 1217, 2080}},
      {"border leaves no room", {0, 0, 100, 100}, 10, 10, 50, {}},
      {"empty picture", {0, 0, 100, 100}, 0, 10, 10, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureRect(c.frame, c.width, c.height, c.border), c.expected) << c.what;
}

// With a caption the picture leaves room for its line, and the two are
// centred together inside the border.
TEST(FrameLayout, CaptionLineUnderThePicture) {
  struct Case {
    const char* what;
    TFrameRect frame;
    int width, height, border, captionHeight, gap;
    TFramedEntry expected;
  };
  const Case cases[] = {
      {"no caption: the picture alone", {0, 0, 2400, 3000}, 3000, 2000, 100, 0, 30, {{100, 766, 2300, 2233}, {}}},
      // Room 2200 x 2620: h = 2620, w = Round(2620 / 1.5) = 1747; the block
      // of 2620 + 180 fills the inside, the line at 2720 + 30.
      {"tall picture gives up height", {0, 0, 2400, 3000}, 2000, 3000, 100, 150, 30,
       {{326, 100, 2073, 2720}, {100, 2750, 2300, 2900}}},
      // w = 2200, h = 1467; the block of 1647 starts at 100 + (2800 - 1647) div 2.
      {"wide picture keeps its size", {0, 0, 2400, 3000}, 3000, 2000, 100, 150, 30,
       {{100, 676, 2300, 2143}, {100, 2173, 2300, 2323}}},
      {"no room for a picture", {0, 0, 100, 100}, 10, 10, 50, 20, 5, {{}, {0, 30, 100, 50}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LayoutFrame(c.frame, c.width, c.height, c.border, c.captionHeight, c.gap), c.expected) << c.what;
}

TEST(FrameLayout, WorkImageAndPages) {
  const TFrameRect rect{0, 0, 600, 300};  // 2 x 1 inches at 300 dpi
  EXPECT_EQ(WorkImageSize(rect, 300, 300, 0), (TWorkSize{300, 150}));
  EXPECT_EQ(WorkImageSize(rect, 300, 300, 1), (TWorkSize{400, 200}));
  EXPECT_EQ(WorkImageSize(rect, 300, 300, 2), (TWorkSize{500, 250}));
  EXPECT_EQ(WorkImageSize(rect, 600, 150, 1), (TWorkSize{200, 400}));
  const std::tuple<int, int, int> pages[] = {{0, 6, 1}, {6, 6, 1}, {7, 6, 2}, {12, 6, 2}, {13, 6, 3}, {5, 36, 1}};
  for (const auto& [entries, perPage, expected] : pages) EXPECT_EQ(AlbumPageCount(entries, perPage), expected);
}
