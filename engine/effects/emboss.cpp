// Emboss: each pixel against the inverse of its partner down and to the right.
#include <vector>

#include "effects.h"

void Emboss(TFastBMP& bmp) {
  const int width = bmp.Width(), height = bmp.Height();
  if (width <= 0 || height <= 0) return;
  // The last two rows use one pixel of the bottom row as it was before.
  std::vector<std::uint8_t> bottom(bmp.Scanline(height - 1), bmp.Scanline(height - 1) + 3 * static_cast<std::size_t>(width));
  const std::uint8_t* fixedPartner = bottom.data() + 3 * (width > 1 ? 1 : 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = bmp.Scanline(y);
    const bool lastTwoRows = y >= height - 2;
    const std::uint8_t* next = lastTwoRows ? nullptr : bmp.Scanline(y + 1);
    for (int x = 0; x < width; ++x, p += 3) {
      const std::uint8_t* q;
      if (lastTwoRows)
        q = fixedPartner;
      else if (x < width - 2)
        q = next + 3 * (x + 1);
      else
        q = next + 3 * (width - 1);  // the last two columns pair with the next row's last pixel
      p[0] = static_cast<std::uint8_t>(((255 - q[0]) + p[0]) >> 1);
      p[1] = static_cast<std::uint8_t>(((255 - q[1]) + p[1]) >> 1);
      p[2] = static_cast<std::uint8_t>(((255 - q[2]) + p[2]) >> 1);
    }
  }
}
