// Stand-ins for the resampling copy and palette optimisation of the image
// model until those land: nearest-pixel sampling, nearest palette entry, no
// dithering, and a fixed palette where an optimised one belongs. Used only by
// the save conversion and the command line's resize; both switch to
// CopyFrom / CreateOptimizedPalette and this file pair goes away then.
#pragma once

#include "pixel_graphic.h"

// Fits the whole source into `target`'s current size and resolution.
void InterimCopyFrom(TPixelGraphic& target, TPixelGraphic& source);
// Gives `target` a fixed palette of at most `count` entries.
void InterimPaletteFor(TPixelGraphic& target, int count);
