// Radial adjustment: barrel and pincushion correction with a fourth-order
// radial polynomial in units of the half width.
#include <cmath>

#include "effects.h"
#include "pixel_graphic.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angle of (dx, dy) in [0, 2 pi).
double AngleOf(double dx, double dy) {
  if (dx == 0) return dy > 0 ? kPi / 2 : dy < 0 ? 3 * kPi / 2 : 0;
  if (dy == 0) return dx > 0 ? 0 : kPi;
  double theta = std::atan(dy / dx);
  if (dx < 0)
    theta += kPi;
  else if (dy < 0)
    theta += 2 * kPi;
  return theta;
}

inline std::uint8_t RoundClamped(double v) {
  const double r = std::nearbyint(v);
  return static_cast<std::uint8_t>(!(r > 0) ? 0 : r >= 255 ? 255 : r);
}

}  // namespace

void ApplyRadialAdjustment(const TPixelGraphic& source, TPixelGraphic& result, double a, double b, double c, double d,
                           const std::function<void(int percent)>& progress) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || !std::isfinite(d))
    throw EPixelGraphic("Invalid values entered!");
  const int width = source.Width(), height = source.Height();
  TFastBMP out(source);  // images narrower than 2 pixels stay as they are
  if (width >= 2 && height >= 1 && !source.Empty()) {
    const bool raw = source.ColorResolution() == cr24Bit;
    const TRGB background = source.BackGroundColor();
    // Colour of the source at (x, y); outside it the background colour.
    auto colourAt = [&](long x, long y) -> TRGB {
      if (x < 0 || y < 0 || x >= width || y >= height) return background;
      if (raw) {
        const std::uint8_t* p = source.ScanLine(static_cast<int>(y)) + 3 * x;
        return RGBOf(p[2], p[1], p[0]);
      }
      return source.Colors(static_cast<int>(x), static_cast<int>(y));
    };
    const int cx = width / 2, cy = height / 2;
    for (int x = 0; x < width; ++x) {
      if (progress) progress(static_cast<int>(static_cast<double>(x) / (width - 1) * 100));
      for (int y = 0; y < height; ++y) {
        const double dx = x - cx, dy = y - cy;
        const double theta = AngleOf(dx, dy);
        const double r = std::sqrt(dx * dx + dy * dy) / cx;
        const double r1 = r * (a * r * r * r + b * r * r + c * r + d) * cx;
        const double sx = std::cos(theta) * r1 + cx;
        const double sy = std::sin(theta) * r1 + cy;
        TRGB colour;
        if (!(std::fabs(sx) < 1e9 && std::fabs(sy) < 1e9)) {
          colour = background;  // far outside the source (or no position at all)
        } else {
          const long tx = static_cast<long>(sx), ty = static_cast<long>(sy);
          if (tx == x && ty == y) {
            colour = colourAt(x, y);
          } else {
            const double fx = sx - tx, fy = sy - ty;
            const double w00 = (1 - fx) * (1 - fy), w10 = fx * (1 - fy), w01 = (1 - fx) * fy, w11 = fx * fy;
            const TRGB c00 = colourAt(tx, ty), c10 = colourAt(tx + 1, ty);
            const TRGB c01 = colourAt(tx, ty + 1), c11 = colourAt(tx + 1, ty + 1);
            // Weights outside 0..1 (sources between -1 and 0) can take a sum
            // past the byte range: it is limited, not wrapped.
            colour = RGBOf(
                RoundClamped(w00 * RedOf(c00) + w10 * RedOf(c10) + w01 * RedOf(c01) + w11 * RedOf(c11)),
                RoundClamped(w00 * GreenOf(c00) + w10 * GreenOf(c10) + w01 * GreenOf(c01) + w11 * GreenOf(c11)),
                RoundClamped(w00 * BlueOf(c00) + w10 * BlueOf(c10) + w01 * BlueOf(c01) + w11 * BlueOf(c11)));
          }
        }
        out.SetColor(x, y, colour);
      }
    }
  }
  out.CopyTo(result);
}
