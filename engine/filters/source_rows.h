// Rows of an image as blue, green, red bytes, whatever its colour resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "pg_types.h"

class TPixelGraphic;

// Writes the colours of row y of `image` as width x 3 bytes (blue, green, red).
void ReadRowBGR(const TPixelGraphic& image, int y, std::uint8_t* out);

// Writes width colours as blue, green, red bytes, and back.
void ColorsToBGR(const TRGB* colours, int count, std::uint8_t* out);
void BGRToColors(const std::uint8_t* bgr, int count, TRGB* out);

// Source rows for a filter run: 24-bit images hand out their own memory,
// other resolutions are expanded into a ring of `slots` rows. Any `slots`
// consecutive rows can be held at the same time.
class TSourceRows {
 public:
  void Reset(const TPixelGraphic* image, int slots);
  const std::uint8_t* Row(int y);

 private:
  const TPixelGraphic* fImage = nullptr;
  int fSlots = 0;
  std::vector<std::uint8_t> fBuffer;
  std::vector<int> fHeld;  // row held in each slot, -1 for none
};
