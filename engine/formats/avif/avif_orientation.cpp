/*
 * Maps decoded sizes and pixel positions through a rotation, then a mirror measured in the rotated
 * size.
 */
#include "formats/avif/avif_orientation.h"

TAvifPoint OrientedSize(int width, int height, TAvifOrientation orientation) {
  return orientation.quarterTurns % 2 ? TAvifPoint{height, width} : TAvifPoint{width, height};
}

TAvifPoint OrientedPosition(int x, int y, int width, int height, TAvifOrientation orientation) {
  TAvifPoint p;
  switch (orientation.quarterTurns & 3) {
    case 0: p = {x, y}; break;
    // For a 4 x 2 picture, (0, 0) goes to (0, 3) in the 2 x 4 result.
    case 1: p = {y, width - 1 - x}; break;               // a quarter turn anti-clockwise
    case 2: p = {width - 1 - x, height - 1 - y}; break;
    default: p = {height - 1 - y, x}; break;             // three quarters: one clockwise
  }
  const TAvifPoint size = OrientedSize(width, height, orientation);
  // The flip uses the rotated size, since the mirror follows the rotation.
  if (orientation.mirror == TAvifMirror::TopBottom) p.y = size.y - 1 - p.y;
  if (orientation.mirror == TAvifMirror::LeftRight) p.x = size.x - 1 - p.x;
  return p;
}
