// TConvFilter: a weighted sum over a small integer kernel around each pixel,
// normalised by the weights that fall inside the image, then scaled and
// offset. Sharpen, Detail, Smooth, Contour and Blur fill the kernel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pg_filter.h"

enum TDistributionShape : std::uint8_t { dsGaussian, dsTent, dsRect };

class TConvFilter : public TPGFilter {
 public:
  TConvFilter();  // 1 x 1 kernel of weight 1: the identity
  ~TConvFilter() override;

  // Weight of kernel cell (col, row); outside the kernel: EPGConvFilter, message 1.
  std::int32_t Cell(int col, int row) const;
  void SetCell(int col, int row, std::int32_t weight);
  // 1..99 each, else EPGConvFilter, message 41. A new size clears every weight.
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetWidth(int width);
  void SetHeight(int height);

  // Image column and row of kernel cell (0, 0) relative to the pixel computed.
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  Extended Bias = 0;    // percent of 255, added to every channel
  Extended Factor = 1;  // multiplies the normalised sum

  // The kernel of a one-dimensional distribution with standard deviation
  // `stdDeviation`: a disc when `useDistance`, else the product of two profiles.
  void MakeKernel(TDistributionShape shape, bool useDistance, Extended stdDeviation);
  // The setups replace the whole kernel, the offsets, Bias and Factor. A
  // Percent that is not a positive number and a standard deviation or radius
  // that is not finite raise EPGConvFilter (message 20) and change nothing.
  void SetupSharpen(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent);
  void SetupDetail(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent);
  void SetupSmooth(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent);
  void SetupContour(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent,
                    bool whiteBackground);
  void SetupBlur(Extended radius, Extended percent);

  void Prepare(TPixelGraphic* source) override;
  TRGB FilterPixel(int x, int y) override;
  void FilterRow(int y, TRGB* out) override;
  void Finish() override;

  // A whole kernel with its placement, built before it replaces the filter's.
  struct TKernel {
    int width = 1, height = 1;
    std::vector<std::int32_t> weights{1};
    std::int32_t xOffset = 0, yOffset = 0;
    Extended bias = 0, factor = 1;
    std::int32_t& At(int col, int row) { return weights[static_cast<std::size_t>(col + row * width)]; }
  };
  // What a run precomputes from the kernel (conv_plan.h).
  struct TRunPlan;

 private:
  void Commit(const TKernel& kernel);
  TRunPlan& Plan();

  std::vector<std::int32_t> fMatrix;
  int fWidth = 1;
  int fHeight = 1;
  std::uint64_t fGeneration = 0;  // counts kernel changes, so a run notices them
  std::unique_ptr<TRunPlan> fPlan;
};

// One output channel: Factor times the sum normalised by the weights inside
// (the raw sum when they add up to 0), plus the bias term, rounded half to
// even and limited to 0..255.
std::uint8_t ConvChannel(std::int64_t channelSum, std::int64_t weightSum, Extended factor, Extended biasTerm);
