// Kernels of the convolution filter's set-ups.
#include <gtest/gtest.h>

#include <vector>

#include "PGraphic.h"
#include "filters/conv_filter.h"

namespace {

// The cells are flattened row by row, top row first.
std::vector<int> Weights(const TConvFilter& f) {
  std::vector<int> w;
  for (int row = 0; row < f.Height(); ++row)
    for (int col = 0; col < f.Width(); ++col) w.push_back(f.Cell(col, row));
  return w;
}

std::vector<int> Row(const TConvFilter& f, int row) {
  std::vector<int> w;
  for (int col = 0; col < f.Width(); ++col) w.push_back(f.Cell(col, row));
  return w;
}

// The sum is taken in long so large kernels cannot overflow it.
long Sum(const TConvFilter& f) {
  long s = 0;
  for (int v : Weights(f)) s += v;
  return s;
}

using Setup = void (*)(TConvFilter&);

struct KernelCase {
  const char* name;
  Setup setup;
  // The sum is checked separately, so kernels that are only sampled by row still have their total
  // tested.
  std::vector<int> kernel;  // 3 x 3 rows, or empty when checked by row and sum
  long sum;
};

TEST(ConvKernels, DefaultSettingsGiveTheKnownKernels) {
  // The negative ring -3 and -7 sums to -40 each time, so the totals follow from the centre: 112 -
  // 40 = 72, 55 - 40 = 15, 80 - 40 = 40, and 9 - 8 = 1 for the contour.
  const KernelCase cases[] = {
      {"MakeKernel gauss disc 0.75", [](TConvFilter& f) { f.MakeKernel(dsGaussian, true, 0.75L); },
       {3, 7, 3, 7, 16, 7, 3, 7, 3}, 56},
      {"Sharpen", [](TConvFilter& f) { f.SetupSharpen(dsGaussian, true, 0.75L, 50); },
       {-3, -7, -3, -7, 112, -7, -3, -7, -3}, 72},
      {"Detail", [](TConvFilter& f) { f.SetupDetail(dsGaussian, true, 0.75L, 75); },
       {-3, -7, -3, -7, 55, -7, -3, -7, -3}, 15},
      {"Contour", [](TConvFilter& f) { f.SetupContour(dsRect, true, 1.0L, 100, true); },
       {-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1},
      {"auto sharpen", [](TConvFilter& f) { f.SetupSharpen(dsTent, false, 0.75L, 70); },
       {-3, -7, -3, -7, 80, -7, -3, -7, -3}, 40},
      {"gauss disc 0.40", [](TConvFilter& f) { f.MakeKernel(dsGaussian, true, 0.40L); },
       {0, 1, 0, 1, 16, 1, 0, 1, 0}, 20},
  };
  for (const auto& c : cases) {
    TConvFilter f;
    c.setup(f);
    EXPECT_EQ(Weights(f), c.kernel) << c.name;
    EXPECT_EQ(Sum(f), c.sum) << c.name;
    // Every 3 x 3 kernel here sits centred on its pixel, with an offset of -1 on both axes.
    EXPECT_EQ(f.XOffset, -1) << c.name;
    EXPECT_EQ(f.YOffset, -1) << c.name;
  }
}

TEST(ConvKernels, SmoothIsSevenBySevenAndFiftyPercentDoublesTheCentre) {
  TConvFilter f;
  f.SetupSmooth(dsGaussian, true, 1.30L, 100);
  ASSERT_EQ(f.Width(), 7);
  ASSERT_EQ(f.Height(), 7);
  EXPECT_EQ(Row(f, 3), (std::vector<int>{1, 5, 12, 16, 12, 5, 1}));
  EXPECT_EQ(Sum(f), 172);
  EXPECT_EQ(f.XOffset, -3);
  // At 50 percent the centre gains the full kernel sum, 16 + 172 = 188.
  f.SetupSmooth(dsGaussian, true, 1.30L, 50);
  EXPECT_EQ(f.Cell(3, 3), 16 + 172);
}

TEST(ConvKernels, RectangleSquareIsABlockOfOnes) {
  TConvFilter f;
  // At radius 1.30 the rectangle gives a 5 x 5 block.
  f.MakeKernel(dsRect, false, 1.30L);
  EXPECT_EQ(Weights(f), std::vector<int>(25, 1));
}

TEST(ConvKernels, BlurRings) {
  TConvFilter f;
  f.SetupBlur(2.5L, 100);
  // Round(2.5) gives 2, so the kernel is 2 * 2 + 1 = 5 wide, with its offset at -2.
  ASSERT_EQ(f.Width(), 5);  // Round(2.5) = 2, halves to even
  EXPECT_EQ(Row(f, 0), (std::vector<int>{17, 25, 23, 25, 17}));
  EXPECT_EQ(Row(f, 4), (std::vector<int>{17, 25, 23, 25, 17}));
  for (int row = 1; row <= 3; ++row)
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(f.Cell(col, row), 0) << col << "," << row;
  EXPECT_EQ(Sum(f), 360);
  EXPECT_EQ(f.XOffset, -2);

  f.SetupBlur(0.5L, 100);
  // Round(0.5) gives 0, leaving a single cell that holds the whole 360.
  EXPECT_EQ(Weights(f), std::vector<int>{360});
}

// Each rejected size must throw and leave the current kernel as it was.
TEST(ConvKernels, SizeOutsideOneToNinetyNineIsRefusedAndKept) {
  TConvFilter f;
  f.SetupSharpen(dsGaussian, true, 0.75L, 50);
  for (int bad : {0, 100, -1}) {
    try {
      f.SetWidth(bad);
      FAIL() << "width " << bad << " accepted";
    } catch (const EPGConvFilter& e) {
      EXPECT_STREQ(e.what(), "TConvFilter.Width out of range");
    }
    EXPECT_THROW(f.SetHeight(bad), EPGConvFilter);
  }
  EXPECT_EQ(Weights(f), (std::vector<int>{-3, -7, -3, -7, 112, -7, -3, -7, -3}));
  try {
    f.Cell(3, 0);
    FAIL() << "cell outside accepted";
  } catch (const EPGConvFilter& e) {
    EXPECT_STREQ(e.what(), "X, Y index out of range");
  }
  EXPECT_THROW(f.SetCell(0, -1, 5), EPGConvFilter);
  // The height stays 3, so the cleared kernel has 4 x 3 = 12 cells.
  f.SetWidth(4);  // a new size clears every weight
  EXPECT_EQ(Weights(f), std::vector<int>(12, 0));
}

// Every refused setting must throw EPGConvFilter before changing anything. This covers percentages
// that are zero, negative, NaN or so small the centre would pass 32 bits, radii that are zero,
// infinite or NaN, and sizes beyond the 99 limit.
TEST(ConvKernels, UnusableSettingsAreRefusedAndChangeNothing) {
  const Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  TConvFilter f;
  f.SetupSharpen(dsGaussian, true, 0.75L, 50);
  EXPECT_THROW(f.SetupSharpen(dsGaussian, true, 0.75L, 0), EPGConvFilter);
  EXPECT_THROW(f.SetupDetail(dsGaussian, true, 0.75L, -10), EPGConvFilter);
  EXPECT_THROW(f.SetupSmooth(dsGaussian, true, 1.3L, nan), EPGConvFilter);
  EXPECT_THROW(f.SetupContour(dsRect, true, 1.0L, 0, true), EPGConvFilter);
  EXPECT_THROW(f.SetupBlur(2.5L, 0), EPGConvFilter);
  EXPECT_THROW(f.SetupBlur(inf, 100), EPGConvFilter);
  EXPECT_THROW(f.SetupBlur(60, 100), EPGConvFilter);  // 121 x 121
  EXPECT_THROW(f.MakeKernel(dsGaussian, true, 0), EPGConvFilter);
  EXPECT_THROW(f.MakeKernel(dsTent, true, nan), EPGConvFilter);
  EXPECT_THROW(f.MakeKernel(dsGaussian, true, 40), EPGConvFilter);  // radius beyond 49
  EXPECT_THROW(f.SetupSmooth(dsGaussian, true, 1.3L, 1e-30L), EPGConvFilter);  // centre beyond 32 bits
  try {
    f.SetupSharpen(dsGaussian, true, 0.75L, 0);
  } catch (const EPGConvFilter& e) {
    EXPECT_STREQ(e.what(), "Invalid value for Percent");
  }
  // The kernel from the first SetupSharpen survives all the refused calls.
  EXPECT_EQ(Weights(f), (std::vector<int>{-3, -7, -3, -7, 112, -7, -3, -7, -3}));
}

}  // namespace
