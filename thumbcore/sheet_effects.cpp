/*
 * Draws a one-pixel frame around a picture and a drop shadow below and to the right of it on a
 * 24-bit sheet. The shadow darkens existing pixels rather than painting a colour.
 */
#include "thumbcore/sheet_effects.h"

#include <algorithm>

#include "engine/pixel_graphic.h"

namespace {

// e = 0 halves each channel. Larger e adds back (v / 12) * e, so outer rings are lighter. Pixels
// outside the sheet are skipped.
void Shade(TPixelGraphic& sheet, int x, int y, int e) {
  if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return;
  std::uint8_t* p = sheet.ScanLine(y) + std::size_t(x) * 3;
  for (int i = 0; i < 3; ++i) p[i] = std::uint8_t((p[i] / 12) * e + p[i] / 2);
}

}  // namespace

void DrawPictureBorder(TPixelGraphic& picture, TRGB colour) {
  const int w = picture.Width(), h = picture.Height();
  if (w <= 0 || h <= 0) return;
  for (int x = 0; x < w; ++x) {
    picture.SetColor(x, 0, colour);
    picture.SetColor(x, h - 1, colour);
  }
  for (int y = 0; y < h; ++y) {
    picture.SetColor(0, y, colour);
    picture.SetColor(w - 1, y, colour);
  }
}

void DrawDropShadow(TPixelGraphic& sheet, int x, int y, int w, int h) {
  if (sheet.ColorResolution() != cr24Bit || sheet.Empty()) return;
  // Ring e shades row y + h + e from x + kShadowWidth out to x + w + e, and column x + w + e from
  // y + kShadowWidth down. Each ring is offset one pixel further out than the last.
  for (int e = 0; e < kShadowWidth; ++e) {
    for (int px = x + kShadowWidth; px <= x + w + e; ++px) Shade(sheet, px, y + h + e, e);
    for (int py = y + kShadowWidth; py <= y + h + e - 1; ++py) Shade(sheet, x + w + e, py, e);
  }
}
