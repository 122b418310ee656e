// Steps that make a new picture (resampling, rotation, most filters) hand it
// back through ReplaceImage, so what the file and the command line set on the
// image stays: the warning actions, the gamma, the background colour and the
// transparency.
#pragma once

#include "PGraphic.h"

// `image` becomes `result`'s pixels and palette; its own settings stay.
void ReplaceImage(TPixelGraphic& image, TPixelGraphic& result);

struct TCliJob;
// Resamples `image` to width x height as a 24-bit image with the job's
// stretch mode; the saving step reduces colours again where the target
// format needs it.
void ResizeImage(const TCliJob& job, TPixelGraphic& image, int width, int height);
