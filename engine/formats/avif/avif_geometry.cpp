#include "formats/avif/avif_geometry.h"

#include <cmath>

TAvifPoint OrientedSize(int width, int height, TAvifOrientation orientation) {
  return orientation.quarterTurns % 2 ? TAvifPoint{height, width} : TAvifPoint{width, height};
}

TAvifPoint OrientedPosition(int x, int y, int width, int height, TAvifOrientation orientation) {
  TAvifPoint p;
  switch (orientation.quarterTurns & 3) {
    case 0: p = {x, y}; break;
    case 1: p = {y, width - 1 - x}; break;               // a quarter turn anti-clockwise
    case 2: p = {width - 1 - x, height - 1 - y}; break;
    default: p = {height - 1 - y, x}; break;             // three quarters: one clockwise
  }
  const TAvifPoint size = OrientedSize(width, height, orientation);
  if (orientation.mirror == TAvifMirror::TopBottom) p.y = size.y - 1 - p.y;
  if (orientation.mirror == TAvifMirror::LeftRight) p.x = size.x - 1 - p.x;
  return p;
}

namespace {

// n / d when it is a whole number (twice the value, for centres on half pixels).
bool TwiceWhole(double n, double d, double& twice) {
  if (d == 0) return false;
  twice = 2 * n / d;
  return std::isfinite(twice) && twice == std::floor(twice);
}

}  // namespace

bool CleanApertureRect(const TCleanAperture& clap, std::uint32_t width, std::uint32_t height, TCropRect& rect) {
  double cropW2 = 0, cropH2 = 0, offX2 = 0, offY2 = 0;
  if (!TwiceWhole(clap.widthN, clap.widthD, cropW2) || !TwiceWhole(clap.heightN, clap.heightD, cropH2) ||
      !TwiceWhole(clap.horizOffN, clap.horizOffD, offX2) || !TwiceWhole(clap.vertOffN, clap.vertOffD, offY2))
    return false;
  // The size must be whole pixels; the left edge lies at the centre's
  // offset plus half the picture less half the aperture.
  if (std::fmod(cropW2, 2) != 0 || std::fmod(cropH2, 2) != 0 || cropW2 <= 0 || cropH2 <= 0) return false;
  const double left2 = offX2 + (static_cast<double>(width) - 1) - (cropW2 / 2 - 1);
  const double top2 = offY2 + (static_cast<double>(height) - 1) - (cropH2 / 2 - 1);
  if (std::fmod(left2, 2) != 0 || std::fmod(top2, 2) != 0) return false;
  const double left = left2 / 2, top = top2 / 2, w = cropW2 / 2, h = cropH2 / 2;
  if (left < 0 || top < 0 || left + w > width || top + h > height) return false;
  rect = {static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(w),
          static_cast<std::uint32_t>(h)};
  return true;
}
