// Mirroring, the soft frame, and progress/Abort across the geometry operations.
#include <gtest/gtest.h>

#include "geometry_test_support.h"

namespace {

const TColorResolution kAllDepths[] = {cr1Bit, cr4Bit, cr8Bit, cr24Bit};

std::uint32_t ValueFor(TColorResolution res, int x, int y) {
  const std::uint32_t v = static_cast<std::uint32_t>(x * 7 + y * 13 + x * y);
  switch (res) {
    case cr1Bit: return v & 1;
    case cr4Bit: return v & 15;
    case cr8Bit: return v & 255;
    default: return (v * 2654435761u) & 0xFFFFFF;
  }
}

}  // namespace

TEST(Mirror, SwapsRawValuesAtEveryDepth) {
  for (TColorResolution res : kAllDepths)
    for (int w : {1, 3, 13, 70}) {
      const int h = 5;
      TPixelGraphic img;
      gt::Fill(img, w, h, res, [&](int x, int y) { return ValueFor(res, x, y); });
      img.MirrorHorizontal();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(img.Pixels(x, y), ValueFor(res, w - 1 - x, y)) << w << " bits " << BitCount(res);
      gt::Fill(img, w, h, res, [&](int x, int y) { return ValueFor(res, x, y); });
      img.MirrorVertical();
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(img.Pixels(x, y), ValueFor(res, x, h - 1 - y)) << w << " bits " << BitCount(res);
    }
  // A 3-pixel row (a, b, c) becomes (c, b, a); the palette stays.
  TPixelGraphic row;
  gt::Fill(row, 3, 1, cr4Bit, [](int x, int) { return std::uint32_t(x + 1); });
  row.SetPaletteIdent(pSys16);
  row.MirrorHorizontal();
  EXPECT_EQ(row.Pixels(0, 0), 3u);
  EXPECT_EQ(row.Pixels(1, 0), 2u);
  EXPECT_EQ(row.Pixels(2, 0), 1u);
  EXPECT_EQ(row.PaletteIdent(), pSys16);
}

TEST(Mirror, AbortKeepsWhatWasDone) {
  for (TColorResolution res : {cr1Bit, cr24Bit}) {
    TPixelGraphic img;
    const int w = 600, h = 4;
    gt::Fill(img, w, h, res, [&](int x, int y) { return ValueFor(res, x, y); });
    gt::EventLog log;
    log.abortAtStep = 70;  // inside the first block of columns
    log.Attach(img);
    img.MirrorVertical();
    EXPECT_EQ(log.steps.size(), 71u);
    EXPECT_EQ(log.max, w - 1);
    EXPECT_EQ(log.ends, 1);
    EXPECT_TRUE(log.changedAfterEnd);
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(img.Pixels(x, 0), ValueFor(res, x, x <= 70 ? h - 1 : 0)) << x;
  }
  TPixelGraphic img;
  gt::Fill(img, 3, 6, cr8Bit, [](int x, int y) { return std::uint32_t(10 * y + x); });
  gt::EventLog log;
  log.abortAtStep = 1;
  log.Attach(img);
  img.MirrorHorizontal();
  EXPECT_EQ(img.Pixels(0, 1), 12u);  // rows 0 and 1 done
  EXPECT_EQ(img.Pixels(0, 2), 20u);  // row 2 untouched
  EXPECT_EQ(log.max, 5);

  TPixelGraphic empty;
  gt::EventLog none;
  none.Attach(empty);
  empty.MirrorHorizontal();
  empty.MirrorVertical();
  EXPECT_EQ(none.starts + none.changes, 0);
}

TEST(Border, WidthOneFillsAndWidthTwentyFades) {
  TPixelGraphic src;
  gt::Fill(src, 60, 50, cr24Bit, [](int, int) { return RGBOf(100, 100, 100); });
  const TRGB frame = RGBOf(255, 0, 10);
  TPixelGraphic img;
  img.Border(false, 1, src, frame);
  ASSERT_EQ(img.Width(), 60);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(img.Colors(x, y), frame);

  img.Border(false, 20, src, frame);
  EXPECT_EQ(img.Colors(0, 0), frame);    // blended twice, fully
  EXPECT_EQ(img.Colors(59, 49), frame);
  EXPECT_EQ(img.Colors(30, 25), RGBOf(100, 100, 100));
  // Left edge, column 10: L = (19 - 10) x 1024 div 19 = 485.
  const auto mix = [](unsigned p, unsigned f, unsigned l) { return (p * (1024 - l) + f * l) / 1024; };
  EXPECT_EQ(img.Colors(10, 25), RGBOf(mix(100, 255, 485), mix(100, 0, 485), mix(100, 10, 485)));
  // Right edge: x > Width - B starts at column 41 with L = 1024 div 19 = 53.
  EXPECT_EQ(img.Colors(40, 25), RGBOf(100, 100, 100));
  EXPECT_EQ(img.Colors(41, 25), RGBOf(mix(100, 255, 53), mix(100, 0, 53), mix(100, 10, 53)));
  // Corner region: top then left blend applied one after the other.
  const unsigned top = mix(100, 255, (19 - 5) * 1024 / 19);
  const unsigned both = mix(top, 255, (19 - 7) * 1024 / 19);
  EXPECT_EQ(RedOf(img.Colors(7, 5)), both);
}

TEST(Border, Ellipse) {
  TPixelGraphic src;
  gt::Fill(src, 41, 21, cr24Bit, [](int, int) { return RGBOf(0, 0, 0); });
  TPixelGraphic img;
  img.Border(true, 5, src, RGBOf(255, 255, 255));
  EXPECT_EQ(img.Colors(0, 0), RGBOf(255, 255, 255));  // outside the ellipse
  EXPECT_EQ(img.Colors(20, 10), RGBOf(0, 0, 0));      // centre
  // (1, 10): D = sqrt(0.5), L = floor((4 - D) x 1024 / 4) = 842.
  EXPECT_EQ(img.Colors(1, 10), RGBOf(842 * 255 / 1024, 842 * 255 / 1024, 842 * 255 / 1024));
  // Ends of the axes are on the ellipse: full frame colour.
  EXPECT_EQ(img.Colors(20, 0), RGBOf(255, 255, 255));
  EXPECT_EQ(img.Colors(40, 10), RGBOf(255, 255, 255));
}

TEST(Border, PalettedTargetAndItselfAsSource) {
  TPixelGraphic img;
  gt::Fill(img, 16, 16, cr24Bit, [](int, int) { return RGBOf(128, 128, 128); });
  img.SetColorResolution(cr1Bit);  // pixels zeroed, size kept
  img.SetPaletteIdent(pBlackWhite);
  TPixelGraphic src;
  gt::Fill(src, 16, 16, cr24Bit, [](int, int) { return RGBOf(128, 128, 128); });
  img.Border(false, 1, src, RGBOf(128, 128, 128));
  TPixelGraphic ref;
  ref.SetSize(16, 16, cr1Bit);
  ref.SetPaletteIdent(pBlackWhite);
  gt::DitherFill(ref, [](int, int) { return RGBOf(128, 128, 128); });
  EXPECT_TRUE(vt::SamePixels(img, ref));

  TPixelGraphic self;
  gt::Fill(self, 30, 30, cr24Bit, [](int, int) { return RGBOf(10, 20, 30); });
  self.Border(false, 10, self, RGBOf(0, 0, 0));
  EXPECT_EQ(self.Colors(15, 15), RGBOf(10, 20, 30));
}

// Every long operation: start once, steps 0.. up to the abort, end once,
// then the change notification; rows after the abort stay as they were.
TEST(Progress, AbortEndsEarlyWithoutError) {
  TPixelGraphic src;
  gt::Noise(src, 20, 20, 4);
  const TRGB fill = RGBOf(1, 2, 3);
  struct Op {
    const char* name;
    std::function<void(TPixelGraphic&)> run;
    int firstUntouchedRow;
  } ops[] = {
      {"CopyRect", [&](TPixelGraphic& t) { t.CopyRect(0, 0, src, 0, 0, 20, 20); }, 2},
      {"StretchCopy", [&](TPixelGraphic& t) { t.StretchCopy(0, 0, 30, 30, src, 0, 0, 20, 20); }, 2},
      {"RotateDraw", [&](TPixelGraphic& t) { t.RotateDraw(15, 15, src, 0, 0, 20, 20, 10, 10, 10); }, 5},
      {"Border", [&](TPixelGraphic& t) { t.Border(false, 5, src, 0); }, 2},
  };
  for (const Op& op : ops) {
    TPixelGraphic target;
    gt::Fill(target, 20, 20, cr8Bit, [](int, int) { return 0u; });
    target.SetPaletteIdent(pSpecial252);  // paletted: CopyRect reports rows too
    target.SetBackGroundColor(fill);
    target.Clear();
    const std::uint32_t fillIndex = target.Pixels(0, 0);
    gt::EventLog log;
    log.abortAtStep = 1;
    log.Attach(target);
    EXPECT_NO_THROW(op.run(target)) << op.name;
    EXPECT_EQ(log.starts, 1) << op.name;
    EXPECT_EQ(log.ends, 1) << op.name;
    EXPECT_EQ(log.steps, (std::vector<int>{0, 1})) << op.name;
    EXPECT_TRUE(log.changedAfterEnd) << op.name;
    for (int x = 0; x < 20; ++x) ASSERT_EQ(target.Pixels(x, op.firstUntouchedRow), fillIndex) << op.name;
    bool written = false;
    for (int x = 0; x < 20; ++x) written = written || target.Pixels(x, op.firstUntouchedRow - 1) != fillIndex;
    EXPECT_TRUE(written) << op.name;
  }
}

// True colour to true colour rotation works in bands of rows; an abort
// inside a band still leaves the rows after the aborting one untouched.
TEST(Progress, AbortedTrueColourRotationKeepsLaterRows) {
  TPixelGraphic src;
  gt::Noise(src, 20, 20, 8);
  TPixelGraphic target;
  gt::Fill(target, 40, 40, cr24Bit, [](int, int) { return 0x010203u; });
  gt::EventLog log;
  log.abortAtStep = 3;
  log.Attach(target);
  target.RotateDraw(20, 20, src, 0, 0, 20, 20, 10, 10, 10);
  EXPECT_EQ(log.steps, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(log.ends, 1);
  // The rotated square's top corner lies on row 8 (20 - 1.7 - 9.8 = 8.4).
  int lastChangedRow = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (target.Pixels(x, y) != 0x010203u) lastChangedRow = std::max(lastChangedRow, y);
  EXPECT_EQ(lastChangedRow, 8 + 3);
}
