// The frame and the drop shadow of the pictures on a contact sheet (the
// bevel is the engine's Bevel3D). All work on 24-bit pictures.
#pragma once

#include "engine/pg_types.h"

class TPixelGraphic;

// The outermost ring of pixels (rows 0 and h-1, columns 0 and w-1) in `colour`.
void DrawPictureBorder(TPixelGraphic& picture, TRGB colour);

// Width of the drop shadow in pixels.
constexpr int kShadowWidth = 6;

// The shadow of a w x h picture placed at (x, y) on `sheet`: for e = 0..5 the
// row y+h+e from x+6 to x+w+e and the column x+w+e from y+6 to y+h+e-1 get
// each channel c as (c div 12) * e + c div 2, so the ring next to the picture
// is half as bright and the outermost keeps about 92 %. Pixels outside the
// sheet are left out.
void DrawDropShadow(TPixelGraphic& sheet, int x, int y, int w, int h);
