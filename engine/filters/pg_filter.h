// TPGFilter: the protocol every filter follows. ApplyFilter (a member of
// TPixelGraphic) drives a filter over a whole image.
#pragma once

#include <cstdint>

#include "pg_types.h"

class TPixelGraphic;

class TPGFilter {
 public:
  TPGFilter() = default;
  virtual ~TPGFilter() = default;
  TPGFilter(const TPGFilter&) = delete;
  TPGFilter& operator=(const TPGFilter&) = delete;

  // Stores the image being filtered; filters that precompute something extend it.
  virtual void Prepare(TPixelGraphic* source) { Source = source; }
  // New colour of the source pixel at column x, row y.
  virtual TRGB FilterPixel(int x, int y) { return 0; }
  virtual void Finish() { Source = nullptr; }
  // True when the result depends only on the colour of the pixel itself.
  virtual bool IsPointFilter() const { return false; }
  // New value of one colour (used for palette entries).
  virtual TRGB FilterColor(TRGB colour) { return colour; }

  // Row form of FilterPixel: out[x] for x = 0 .. Source width - 1 of row y.
  // The base visits the columns in ApplyFilter's serpentine order (odd rows
  // right to left) and calls FilterPixel, so a filter that only overrides
  // FilterPixel behaves exactly as with per-pixel calls. Filters override it
  // to work on whole rows of raw memory.
  virtual void FilterRow(int y, TRGB* out);

  // Row form of FilterColor for point filters on raw pixel bytes in blue,
  // green, red order; src and dst may be the same memory. Returns false when
  // the filter has no such form (then ApplyFilter uses FilterRow).
  virtual bool FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) { return false; }

  TPixelGraphic* Source = nullptr;
};
