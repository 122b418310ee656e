// The editor's whole-image operations on engine images, without any window:
// each returns the new picture and leaves the source as it was.
#pragma once

#include <memory>

#include "engine/pixel_graphic.h"

// An empty image of `source`'s colour resolution and, for palette images,
// its palette (count and entries).
std::unique_ptr<TPixelGraphic> NewLike(const TPixelGraphic& source, int width, int height);

// Clockwise rotation by `angle` degrees: exact turns for 90/180/270/360, the
// resizing interpolated rotation for any other angle.
std::unique_ptr<TPixelGraphic> Rotated(TPixelGraphic& source, Extended angle);

// The width x height part at (left, top); pixels outside the source take its
// stored background value.
std::unique_ptr<TPixelGraphic> Cropped(const TPixelGraphic& source, int left, int top, int width, int height);

// A new 24-bit picture of the given size with the source's palette identity,
// resampled from the source.
std::unique_ptr<TPixelGraphic> Resized(TPixelGraphic& source, int width, int height);

std::unique_ptr<TPixelGraphic> Bordered(TPixelGraphic& source, bool elliptic, int width, TRGB colour);

struct TColorRezChoice {
  TColorResolution resolution = cr24Bit;
  TPaletteIdent palette = pNone;  // pNone: the optimised palette
  int count = 252;                // optimised palette: number of colours
  bool withSystemColors = false;  // optimised palette: plus the 16 system colours
  bool dither = true;
  bool rgbWeighting = true;
};
std::unique_ptr<TPixelGraphic> WithColorResolution(TPixelGraphic& source, const TColorRezChoice& choice);

// Fisheye (1), Swirl (2) or Emboss (3) on a 24-bit copy.
std::unique_ptr<TPixelGraphic> Distorted(TPixelGraphic& source, int effect);
