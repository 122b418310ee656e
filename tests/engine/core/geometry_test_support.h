// Small helpers for the geometry tests.
#pragma once

#include <functional>
#include <random>

#include "PGraphic.h"
#include "support/image_helpers.h"

namespace gt {

inline void Fill(TPixelGraphic& img, int w, int h, TColorResolution res, const std::function<std::uint32_t(int, int)>& at) {
  img.SetSize(w, h, res);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.SetPixel(x, y, at(x, y));
}

inline void Noise(TPixelGraphic& img, int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  Fill(img, w, h, cr24Bit, [&](int, int) { return rng() & 0xFFFFFF; });
}

// Writes a colour function into an image with the dithered write in the
// order every operation uses (rows top down, odd rows right to left).
inline void DitherFill(TPixelGraphic& img, const std::function<TRGB(int, int)>& colourAt) {
  img.DitherBegin();
  for (int y = 0; y < img.Height(); ++y) {
    img.DitherNextRow();
    for (int i = 0; i < img.Width(); ++i) {
      const int x = (y & 1) ? img.Width() - 1 - i : i;
      img.DitherPixel(x, y, colourAt(x, y));
    }
  }
  img.DitherEnd();
}

// Counts the events of one operation.
struct EventLog {
  int starts = 0, ends = 0, changes = 0;
  std::vector<int> steps;
  int max = -1;
  bool changedAfterEnd = false;
  int abortAtStep = -1;
  void Attach(TPixelGraphic& img) {
    img.OnProgressStart = [this](TPixelGraphic*) { ++starts; };
    img.OnProgressEnd = [this](TPixelGraphic*) { ++ends; };
    img.OnChange = [this](TPixelGraphic*) {
      ++changes;
      changedAfterEnd = ends > 0;
    };
    img.OnProgress = [this](TPixelGraphic*, int step, int m, bool& abort) {
      steps.push_back(step);
      max = m;
      if (step == abortAtStep) abort = true;
    };
  }
};

}  // namespace gt
