// Small helpers shared by the filter and effect tests.
#pragma once

#include <cstdint>
#include <random>

#include "PGraphic.h"

namespace ft {

// A 24-bit image of random colours.
inline void RandomImage(TPixelGraphic& image, int width, int height, std::uint32_t seed) {
  image.SetSize(width, height, cr24Bit);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, rng() & 0xFFFFFFu);
}

inline void FillImage(TPixelGraphic& image, int width, int height, TRGB colour) {
  image.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, colour);
}

// An 8-bit image with a random palette of `colours` entries and random indices.
inline void RandomPaletteImage(TPixelGraphic& image, int width, int height, int colours, std::uint32_t seed) {
  image.SetSize(width, height, cr8Bit);
  image.SetPaletteCount(colours);
  std::mt19937 rng(seed);
  for (int i = 0; i < colours; ++i) image.SetPaletteEntry(i, rng() & 0xFFFFFFu);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetPixel(x, y, rng() % static_cast<unsigned>(colours));
}

// Counts the progress notifications of an image.
struct ProgressCounter {
  int starts = 0, steps = 0, ends = 0, lastStep = -1, lastMax = -1;
  void Attach(TPixelGraphic& image) {
    image.OnProgressStart = [this](TPixelGraphic*) { ++starts; };
    image.OnProgress = [this](TPixelGraphic*, int step, int max, bool&) {
      ++steps;
      lastStep = step;
      lastMax = max;
    };
    image.OnProgressEnd = [this](TPixelGraphic*) { ++ends; };
  }
};

}  // namespace ft
