// What a convolution run precomputes from the kernel (private to TConvFilter).
#pragma once

#include <cstdint>
#include <vector>

#include "conv_filter.h"
#include "source_rows.h"

struct TConvFilter::TRunPlan {
  // The kernel and placement the plan was made for.
  std::uint64_t generation = 0;
  std::int32_t xOffset = 0, yOffset = 0;
  Extended bias = 0, factor = 1;
  Extended biasTerm = 0;

  // Non-zero weights, with their cells; taps of equal weight are summed
  // before the one multiplication.
  struct TTap {
    int row, col;
  };
  struct TGroup {
    std::int32_t weight;
    std::vector<TTap> taps;
  };
  std::vector<TGroup> groups;
  std::vector<std::int64_t> rowWeightSum;  // per kernel row, all cells
  std::vector<bool> rowWeighted;           // per kernel row: has a non-zero weight
  std::int64_t totalWeight = 0;
  bool sums32 = true;  // every sum fits 32 bits

  // Output byte for each channel sum when all cells lie inside the image.
  std::vector<std::uint8_t> table;
  std::int64_t tableMin = 0;

  TSourceRows rows;
  std::vector<const std::uint8_t*> rowPointers;  // per kernel row, this output row
  std::vector<std::uint16_t> tapSum;
  std::vector<std::int32_t> acc32;
  std::vector<std::int64_t> acc64;
};
