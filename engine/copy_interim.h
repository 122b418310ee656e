// Stand-in for the resampling copy of the image model until it lands:
// nearest-pixel sampling and nearest palette entry, no dithering. Used only by
// the save conversion and the command line's resize; both switch to CopyFrom
// and this file pair goes away then.
#pragma once

#include "pixel_graphic.h"

// Fits the whole source into `target`'s current size and resolution.
void InterimCopyFrom(TPixelGraphic& target, TPixelGraphic& source);
