// Swirl: twists the picture about its centre, more with growing radius.
#include <cmath>

#include "effects.h"

void Swirl(const TFastBMP& source, TFastBMP& target, int amount, TRGB background) {
  // An in-place call works from a copy, so every output pixel samples the untouched picture.
  if (&source == &target) {
    const TFastBMP copy(source);
    Swirl(copy, target, amount, background);
    return;
  }
  const int width = source.Width(), height = source.Height();
  if (target.Width() != width || target.Height() != height) target.SetSize(width, height);
  // The centre lies between pixels on even sizes. A 5-wide picture turns about column 2, a 4-wide
  // one about 1.5.
  const double cx = (width - 1) / 2.0, cy = (height - 1) / 2.0;
  const double pi = 3.14159265358979323846;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* out = target.Scanline(y);
    const double dy = y - cy;
    for (int x = 0; x < width; ++x, out += 3) {
      const double dx = x - cx;
      const double r = std::sqrt(dx * dx + dy * dy);
      // The centre pixel itself (r = 0) samples the centre.
      double sx = cx, sy = cy;
      if (r != 0) {
        double theta;
        // atan covers the right half-plane and adding pi covers the left. Together they give
        // angles from -pi/2 to 3pi/2, and dx = 0 takes ±pi/2.
        if (dx != 0) {
          theta = std::atan(dy / dx);
          if (dx < 0) theta += pi;
        } else {
          theta = dy > 0 ? pi / 2 : -pi / 2;
        }
        // A zero amount gives an infinite twist: no position, the background.
        const double phi = amount != 0 ? theta - r / amount + pi / 2 : NAN;
        sx = cx + r * std::cos(phi);
        sy = cy + r * std::sin(phi);
      }
      // SampleBilinear writes the background for a non-finite coordinate and otherwise wraps
      // across the tiled source.
      SampleBilinear(source, SampleCoordinate(sx), SampleCoordinate(sy), background, out);
    }
  }
}
