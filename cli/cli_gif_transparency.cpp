/*
 * Gives the source pixels of one colour a key colour of their own in the reduced bitmap. A first
 * pass marks the pixels whose source colour matches and records every bitmap colour used by the
 * other pixels. A second pass writes the chosen key into the marked pixels, in the bitmap's blue,
 * green, red byte order.
 */
#include "cli_gif_transparency.h"

#include <vector>

namespace {

TRGB BitmapColour(const std::uint8_t* p) { return RGBOf(p[2], p[1], p[0]); }

}  // namespace

bool KeyTransparentColour(const TPixelGraphic& source, TBitmap24& reduced, TRGB colour, TRGB& key) {
  const int width = reduced.Width, height = reduced.Height;
  std::vector<bool> marked(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // One flag for each of the 2^24 possible colours.
  std::vector<bool> used(std::size_t{1} << 24);
  bool any = false;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = reduced.Row(y);
    for (int x = 0; x < width; ++x) {
      const bool hit = source.Colors(x, y) == colour;
      marked[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = hit;
      any = any || hit;
      if (!hit) used[BitmapColour(row + 3 * x)] = true;
    }
  }
  if (!any) return false;
  // The colour itself when it is free; else the nearest free neighbour. The
  // reduced picture has at most 256 colours, so one is found at once.
  key = colour;
  // Tries colour ^ 1, colour ^ 2, and so on; each step gives a different colour, so the loop ends
  // at the first unused one. For example, if 0x123456 is used, 0x123457 is tried next.
  for (TRGB step = 1; used[key]; ++step) key = colour ^ step;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = reduced.Row(y);
    for (int x = 0; x < width; ++x) {
      if (!marked[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]) continue;
      row[3 * x] = static_cast<std::uint8_t>(BlueOf(key));
      row[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(key));
      row[3 * x + 2] = static_cast<std::uint8_t>(RedOf(key));
    }
  }
  return true;
}
