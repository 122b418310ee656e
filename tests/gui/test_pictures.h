// Small 24-bit pictures the GUI tests (and the GUI benchmarks) are made of;
// the message recorder comes with them.
#pragma once

#include <QStringList>
#include <cstdint>
#include <memory>

#include "engine/pixel_graphic.h"
#include "gui_test_boxes.h"

namespace vt_gui {

// The left half (columns below w / 2) one colour, the rest another.
inline std::unique_ptr<TPixelGraphic> Halves(int w, int h, TRGB left, TRGB right) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, x < w / 2 ? left : right);
  return g;
}

inline std::unique_ptr<TPixelGraphic> Flat(int w, int h, TRGB colour) { return Halves(w, h, colour, colour); }

// Every pixel different from its neighbours, in all three channels.
inline std::unique_ptr<TPixelGraphic> Gradient(int w, int h) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = g->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = std::uint8_t(x * 7);
      row[3 * x + 1] = std::uint8_t(y * 3);
      row[3 * x + 2] = std::uint8_t((x + y) * 5);
    }
  }
  return g;
}

}  // namespace vt_gui
