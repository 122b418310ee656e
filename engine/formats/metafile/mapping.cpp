/*
 * Builds the transforms that carry logical coordinates to output pixels. PageTransform turns a
 * TPageMapping into a scale and offset per axis, chosen by the map mode. FrameTransform then maps
 * the reference device's rectangle onto the output size. The extent setters and ScaleExt guard
 * against zero and non-finite values, so the page scale can always be formed.
 */
#include "mapping.h"

#include <algorithm>
#include <cmath>

double FixedModeMillimetres(int mapMode) {
  switch (mapMode) {
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    // One twentieth of a point, with 1440 twips to the inch.
    case MM_TWIPS: return 25.4 / 1440;
    default: return 0;
  }
}

TAffine PageTransform(const TPageMapping& m) {
  double sx = 1, sy = 1;
  switch (m.mapMode) {
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      // A zero window extent falls back to a scale of 1. For example, winExt 100 and vpExt 50 give
      // sx = 0.5.
      sx = m.winExtX != 0 ? m.vpExtX / m.winExtX : 1;
      sy = m.winExtY != 0 ? m.vpExtY / m.winExtY : 1;
      // For example, sx = 0.5 and sy = -2 become 0.5 and -0.5.
      if (m.mapMode == MM_ISOTROPIC) {
        const double s = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
      }
      break;
    }
    case MM_LOMETRIC:
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS: {
      const double mm = FixedModeMillimetres(m.mapMode);
      sx = mm * m.devPerMmX;
      // The negative factor makes y grow upward. MM_HIMETRIC at the default 96 dpi gives about
      // 0.0378 pixels per unit.
      sy = -mm * m.devPerMmY;
      break;
    }
    default: break;
  }
  // For example, sx = 0.5 with winOrgX 10 and vpOrgX 0 gives x0 = -5, so logical x = 10 lands on
  // device x = 0.
  return TAffine{sx, 0, 0, sy, m.vpOrgX - m.winOrgX * sx, m.vpOrgY - m.winOrgY * sy};
}

bool SetWindowExt(TPageMapping& m, double x, double y) {
  if (x == 0 || y == 0) return false;
  m.winExtX = x;
  m.winExtY = y;
  return true;
}

bool SetViewportExt(TPageMapping& m, double x, double y) {
  if (x == 0 || y == 0) return false;
  m.vpExtX = x;
  m.vpExtY = y;
  return true;
}

bool ScaleExt(double& extX, double& extY, double xNum, double xDen, double yNum, double yDen) {
  if (xDen == 0 || yDen == 0) return false;
  // For example, extX 100 with xNum 3 and xDen 2 gives 150. Overflow to infinity is refused like a
  // zero result.
  const double x = extX * xNum / xDen, y = extY * yNum / yDen;
  if (x == 0 || y == 0 || !std::isfinite(x) || !std::isfinite(y)) return false;
  extX = x;
  extY = y;
  return true;
}

TAffine FrameTransform(double left, double top, double right, double bottom, int width, int height) {
  const double w = right - left, h = bottom - top;
  const double sx = w != 0 ? width / w : 1;
  const double sy = h != 0 ? height / h : 1;
  return TAffine{sx, 0, 0, sy, -left * sx, -top * sy};
}
