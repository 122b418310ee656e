// Fisheye: magnifies the middle of the picture like a wide-angle lens.
#include <cmath>

#include "effects.h"

void Fisheye(const TFastBMP& source, TFastBMP& target, Extended amount, TRGB background) {
  if (&source == &target) {
    const TFastBMP copy(source);
    Fisheye(copy, target, amount, background);
    return;
  }
  const int width = source.Width(), height = source.Height();
  if (target.Width() != width || target.Height() != height) target.SetSize(width, height);
  const double cx = width * 0.5, cy = height * 0.5;
  const double radius = static_cast<double>(amount) * width;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = target.Scanline(y);
    const double dy = y - cy;
    for (int x = 0; x < width; ++x, out += 3) {
      const double dx = x - cx;
      const double r = std::sqrt(dx * dx + dy * dy);
      double sx = cx, sy = cy;
      if (r != 0) {
        const double rest = 1 - r / radius;
        // At exactly the lens radius the mapping has no value: such pixels
        // (and any other the mapping cannot reach) show the background.
        if (rest == 0) {
          sx = sy = NAN;
        } else {
          const double m = (1 / rest - 1) * radius / 2;
          sx = cx + dx * m / r;
          sy = cy + dy * m / r;
        }
      }
      SampleBilinear(source, SampleCoordinate(sx), SampleCoordinate(sy), background, out);
    }
  }
}
