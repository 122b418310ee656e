// What the view tests share: small 24-bit engine pictures and a view
// without a frame.
#pragma once

#include <functional>
#include <memory>

#include "engine/pixel_graphic.h"
#include "test_pictures.h"
#include "view/pg_image.h"

using vt_gui::Gradient;
using vt_gui::Halves;

// A picture whose pixel (x, y) has colour(x, y).
inline std::unique_ptr<TPixelGraphic> PictureOf(int w, int h, const std::function<TRGB(int, int)>& colour) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, cr24Bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) g->SetPixel(x, y, colour(x, y));
  return g;
}

// A bare view: no frame, so its client area is its size.
struct TBareView : TPGImage {
  TBareView() { setFrameShape(QFrame::NoFrame); }
};
