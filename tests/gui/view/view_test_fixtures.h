// What the view tests share: small 24-bit engine pictures and a view
// without a frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/pixel_graphic.h"
#include "view/pg_image.h"

// A picture whose pixel (x, y) has colour(x, y).
inline std::unique_ptr<TPixelGraphic> PictureOf(int w, int h, const std::function<TRGB(int, int)>& colour) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, colour(x, y));
  return g;
}

// The left half in one colour, the right half in another.
inline std::unique_ptr<TPixelGraphic> Halves(int w, int h, TRGB left, TRGB right) {
  return PictureOf(w, h, [w, left, right](int x, int) { return x < w / 2 ? left : right; });
}

// A bare view: no frame, so its client area is its size.
struct TBareView : TPGImage {
  TBareView() { setFrameShape(QFrame::NoFrame); }
};
