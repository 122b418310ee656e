// Helpers of the effect tests.
#pragma once

#include <cstdint>
#include <random>

#include "effects/fast_bmp.h"
#include "support/image_helpers.h"

namespace et {

// The fixed seed gives the same picture on every run, and masking keeps 24 bits per pixel.
inline TFastBMP RandomBMP(int width, int height, std::uint32_t seed) {
  TFastBMP bmp(width, height);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bmp.SetColor(x, y, rng() & 0xFFFFFFu);
  return bmp;
}

// Every pixel gets the same colour, for flat test regions.
inline TFastBMP FlatBMP(int width, int height, TRGB colour) {
  TFastBMP bmp(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bmp.SetColor(x, y, colour);
  return bmp;
}

}  // namespace et
