/*
 * Holds a convolution kernel of 1 to 99 by 1 to 99 integer weights with offsets, bias and factor,
 * and filters a pixel as the weighted mean of the source pixels under the kernel. The checked
 * setters and Commit count fGeneration up whenever the matrix or kernel changes. Prepare and
 * Finish both drop fPlan, so no plan survives from one run to the next.
 */
#include "conv_filter.h"

#include "color_spaces.h"
#include "conv_plan.h"
#include "pixel_graphic.h"

std::uint8_t ConvChannel(std::int64_t channelSum, std::int64_t weightSum, Extended factor, Extended biasTerm) {
  // When the weights cancel to zero, as in an edge kernel, the raw sum is used instead of a mean.
  // Weights 1, 1, 1 over 10, 20 and 30 give 60 / 3 = 20 before factor and bias.
  const Extended s = weightSum != 0 ? static_cast<Extended>(channelSum) / static_cast<Extended>(weightSum)
                                    : static_cast<Extended>(channelSum);
  return ClampRound(factor * s + biasTerm);
}

// The matrix starts as a single weight of 1.
TConvFilter::TConvFilter() : fMatrix{1} {}

TConvFilter::~TConvFilter() = default;

std::int32_t TConvFilter::Cell(int col, int row) const {
  // Weights are stored row by row: cell (col, row) is at col + row · width. Out-of-range cells
  // raise message 1.
  if (col < 0 || col >= fWidth || row < 0 || row >= fHeight) throw EPGConvFilter(EngineMessage(1));
  return fMatrix[static_cast<std::size_t>(col + row * fWidth)];
}

void TConvFilter::SetCell(int col, int row, std::int32_t weight) {
  if (col < 0 || col >= fWidth || row < 0 || row >= fHeight) throw EPGConvFilter(EngineMessage(1));
  fMatrix[static_cast<std::size_t>(col + row * fWidth)] = weight;
  ++fGeneration;
}

void TConvFilter::SetWidth(int width) {
  if (width < 1 || width > 99) throw EPGConvFilter(EngineMessageFmt(41, "TConvFilter.Width"));
  if (width == fWidth) return;
  fWidth = width;
  // A new width zeroes every weight; setting the same width keeps them.
  fMatrix.assign(static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight), 0);
  ++fGeneration;
}

void TConvFilter::SetHeight(int height) {
  if (height < 1 || height > 99) throw EPGConvFilter(EngineMessageFmt(41, "TConvFilter.Height"));
  if (height == fHeight) return;
  fHeight = height;
  fMatrix.assign(static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight), 0);
  ++fGeneration;
}

void TConvFilter::Commit(const TKernel& kernel) {
  fWidth = kernel.width;
  fHeight = kernel.height;
  fMatrix = kernel.weights;
  XOffset = kernel.xOffset;
  YOffset = kernel.yOffset;
  Bias = kernel.bias;
  Factor = kernel.factor;
  ++fGeneration;
}

void TConvFilter::Prepare(TPixelGraphic* source) {
  TPGFilter::Prepare(source);
  fPlan.reset();
}

void TConvFilter::Finish() {
  fPlan.reset();
  TPGFilter::Finish();
}

// The plain computation, one pixel at a time; FilterRow gives the same
// results for whole rows.
TRGB TConvFilter::FilterPixel(int x, int y) {
  const TPixelGraphic& src = *Source;
  const int width = src.Width(), height = src.Height();
  const bool raw = src.ColorResolution() == cr24Bit;
  std::int64_t wsum = 0, rsum = 0, gsum = 0, bsum = 0;
  bool weighted = false;
  for (int i = 0; i < fHeight; ++i) {
    // Cell (j, i) reads the source at (x + XOffset + j, y + YOffset + i). An XOffset of -1 centres
    // a 3-wide kernel.
    const std::int64_t sy = static_cast<std::int64_t>(y) + YOffset + i;
    // Cells outside the image are skipped rather than clamped. wsum counts only weights that fall
    // inside, so near edges the mean is taken over fewer pixels.
    if (sy < 0 || sy >= height) continue;
    const std::uint8_t* line = raw ? src.ScanLine(static_cast<int>(sy)) : nullptr;
    for (int j = 0; j < fWidth; ++j) {
      const std::int64_t sx = static_cast<std::int64_t>(x) + XOffset + j;
      if (sx < 0 || sx >= width) continue;
      const std::int64_t w = fMatrix[static_cast<std::size_t>(j + i * fWidth)];
      if (w == 0) continue;
      weighted = true;
      unsigned r, g, b;
      if (raw) {
        const std::uint8_t* p = line + 3 * sx;
        b = p[0], g = p[1], r = p[2];
      } else {
        const TRGB c = src.Colors(static_cast<int>(sx), static_cast<int>(sy));
        r = RedOf(c), g = GreenOf(c), b = BlueOf(c);
      }
      wsum += w;
      rsum += w * r;
      gsum += w * g;
      bsum += w * b;
    }
  }
  // No weight of the kernel inside the image: nothing to average, the pixel
  // keeps its colour.
  if (!weighted) return src.Colors(x, y);
  // Bias is a percentage of 255: Bias 10 adds 25.5 to each channel before rounding.
  const Extended biasTerm = Bias * 255 * 0.01L;
  return RGBOf(ConvChannel(rsum, wsum, Factor, biasTerm), ConvChannel(gsum, wsum, Factor, biasTerm),
               ConvChannel(bsum, wsum, Factor, biasTerm));
}
