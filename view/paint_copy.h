// Whether the view draws its image directly or through a display copy made
// for the screen's colour depth (and resampled to the box), and how that
// copy is made. Plain functions so every depth can be checked on any screen.
#pragma once

#include <functional>
#include <memory>

#include "engine/pg_types.h"

class TPixelGraphic;

struct TPaintCopyQuery {
  bool hasImage = false;
  int screenDepth = 24;  // D: bits per pixel of the screen
  int imageBits = 24;    // C
  TPaletteIdent imagePalette = pTrueColor;  // P
  TStretchMode stretchMode = smFast;
  bool reduceOnLoad = false;
  bool stale = false;
  int copyWidth = 0, copyHeight = 0;  // size the current copy was made for
  int boxWidth = 0, boxHeight = 0;
  int imageWidth = 0, imageHeight = 0;
  TPaletteIdent palette8BitSys8BitGraphic = pOptimized252Sys16;
};

struct TPaintCopyDecision {
  bool needed = false;
  bool stale = false;     // the copy must be rebuilt
  bool resample = false;  // the copy is resampled to the box
};

TPaintCopyDecision DecidePaintCopy(const TPaintCopyQuery& q);

struct TPaintCopyPlanInput {
  int screenDepth = 24;
  bool resample = false;
  bool allow24BitStretch = false;
  int sourceBits = 24;
  TStretchMode stretchMode = smFast;
  int boxWidth = 0, boxHeight = 0;
  int imageWidth = 0, imageHeight = 0;
  TPaletteIdent palette8BitSys24BitGraphic = pOptimized252Sys16;
  TPaletteIdent palette8BitSys8BitGraphic = pOptimized252Sys16;
};

struct TPaintCopyPlan {
  bool stretchFirst = false;      // resample into a 24-bit intermediate first
  bool optimizePalette = false;   // give the copy an optimised 252 + 16 colour palette
  bool paletteFromSource = false; // the copy takes the intermediate's palette
  TColorResolution resolution = cr24Bit;
  TPaletteIdent palette = pNone;  // named palette of the copy (pNone: see the flags)
  int stepCount = 1;
  int width = 1, height = 1;      // size of the copy
};

TPaintCopyPlan PlanPaintCopy(const TPaintCopyPlanInput& in);

// Sizes `graphic`; 1 x 1 when that much memory cannot be had.
void SetSizeOrOnePixel(TPixelGraphic& graphic, int width, int height, TColorResolution resolution);

// A new display copy as `plan` says: its size (1 x 1 when that much memory
// cannot be had), resolution and palette, named or taken from `from`.
std::unique_ptr<TPixelGraphic> NewDisplayCopy(const TPaintCopyPlan& plan, const TPixelGraphic& from);

// Fills `copy` from `from`: with `optimizePalette` first an optimised palette
// of 252 colours and the 16 system colours, then the pixels (through a colour
// table when `from` is 8 bit and of the copy's size, else by CopyFrom).
// `stopped` is asked before each step and `stepDone` runs after each; row
// progress goes to the copy's OnProgress, whose abort answer ends the step.
void FillDisplayCopy(TPixelGraphic& copy, TPixelGraphic& from, bool optimizePalette,
                     const std::function<bool()>& stopped, const std::function<void()>& stepDone);
