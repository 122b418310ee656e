// Mosaic: blocks filled with one of their colours.
#include "effects.h"

void Mosaic(TFastBMP& bmp, int blockWidth, int blockHeight) {
  if (blockWidth <= 0 || blockHeight <= 0) return;
  const int width = bmp.Width(), height = bmp.Height();
  const long dx = (static_cast<long>(blockWidth) + 1) / 2, dy = (static_cast<long>(blockHeight) + 1) / 2;
  // Blocks top to bottom, left to right, each sampled before it is filled:
  // with blocks one pixel wide or high the sample lies in the next block,
  // which still holds its own colours.
  for (long by = 0; by < height; by += blockHeight) {
    const long sy = by + dy < height ? by + dy : height - 1;
    const long yEnd = by + blockHeight < height ? by + blockHeight : height;
    for (long bx = 0; bx < width; bx += blockWidth) {
      const long sx = bx + dx < width ? bx + dx : width - 1;
      const long xEnd = bx + blockWidth < width ? bx + blockWidth : width;
      const std::uint8_t* s = bmp.Pixel(static_cast<int>(sx), static_cast<int>(sy));
      const std::uint8_t b = s[0], g = s[1], r = s[2];
      for (long y = by; y < yEnd; ++y) {
        std::uint8_t* p = bmp.Pixel(static_cast<int>(bx), static_cast<int>(y));
        for (long x = bx; x < xEnd; ++x, p += 3) {
          p[0] = b;
          p[1] = g;
          p[2] = r;
        }
      }
    }
  }
}
