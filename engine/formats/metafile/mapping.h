// Map modes: how logical coordinates reach the reference device's pixels
// through the window and viewport origins and extents.
#pragma once

#include "geometry.h"

enum TMapMode : int {
  MM_TEXT = 1,
  MM_LOMETRIC = 2,
  MM_HIMETRIC = 3,
  MM_LOENGLISH = 4,
  MM_HIENGLISH = 5,
  MM_TWIPS = 6,
  MM_ISOTROPIC = 7,
  MM_ANISOTROPIC = 8
};

struct TPageMapping {
  int mapMode = MM_TEXT;
  double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
  double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
  // Pixels of the reference device per millimetre (for the metric and
  // English modes).
  double devPerMmX = 96 / 25.4, devPerMmY = 96 / 25.4;
};

// Logical units to reference-device pixels:
//   device = (logical - window origin) * scale + viewport origin
// MM_TEXT scales by 1; the fixed modes by their unit's size (y up);
// MM_ANISOTROPIC by viewport extent / window extent per axis; MM_ISOTROPIC
// by the smaller of the two magnitudes on both axes, each keeping its sign.
TAffine PageTransform(const TPageMapping& m);

// Size of one logical unit of a fixed map mode in millimetres (0 for the
// other modes).
double FixedModeMillimetres(int mapMode);

// Setters as the device applies them: an extent of 0 is refused (the
// previous one stays), extents only matter in the two scalable modes.
// Each answers whether it changed anything.
bool SetWindowExt(TPageMapping& m, double x, double y);
bool SetViewportExt(TPageMapping& m, double x, double y);
// Scaling of an extent: ext * num / den per axis; a zero denominator or a
// result of 0 is refused.
bool ScaleExt(double& extX, double& extY, double xNum, double xDen, double yNum, double yDen);

// The frame transform: reference-device pixels to output pixels, mapping the
// rectangle (left, top, right, bottom) onto (0, 0, width, height).
TAffine FrameTransform(double left, double top, double right, double bottom, int width, int height);
