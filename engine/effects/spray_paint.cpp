// Spray paint: every pixel is taken from a random spot nearby.
#include "effects.h"

// When source and target are the same bitmap, the work reads from a copy. Otherwise pixels already
// written would be picked up again as sources.
void SprayPaint(const TFastBMP& source, TFastBMP& target, int amount, TEffectRandom& random) {
  if (&source == &target) {
    const TFastBMP copy(source);
    SprayPaint(copy, target, amount, random);
    return;
  }
  const int width = source.Width(), height = source.Height();
  if (target.Width() != width || target.Height() != height) target.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = target.Scanline(y);
    for (int x = 0; x < width; ++x, out += 3) {
      const int c = random.Random(amount);
      // On each axis the offset is c minus a second draw bounded by 2c, so the spread grows with
      // c.
      long sx = static_cast<long>(x) + c - random.Random(2 * c);
      long sy = static_cast<long>(y) + c - random.Random(2 * c);
      // The spot is clamped to the image, so near an edge the edge pixels repeat.
      sx = sx < 0 ? 0 : sx > width - 1 ? width - 1 : sx;
      sy = sy < 0 ? 0 : sy > height - 1 ? height - 1 : sy;
      const std::uint8_t* in = source.Pixel(static_cast<int>(sx), static_cast<int>(sy));
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}
