// Row-level reading and writing shared by the geometry operations: sources
// are read as colours (24-bit rows directly, paletted rows through a lookup
// table), targets are written directly for 24 bit, with the dithered write for
// paletted targets with Dither on, and with the nearest index otherwise.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pixel_graphic.h"

namespace geometry {

// Colours of a source image, row by row; paletted pixels read as
// TPixelGraphic::IndexColor gives them.
class TSourceRows {
 public:
  explicit TSourceRows(const TPixelGraphic& source);

  // Blue, green, red bytes of row y, columns x0 .. x0 + count - 1 (all inside
  // the image). For a 24-bit source this points into the image itself.
  const std::uint8_t* BGR(int y, int x0, int count);
  TRGB Colour(int x, int y) const;

 private:
  const TPixelGraphic& fSource;
  TRGB fLut[256];
  std::vector<std::uint8_t> fScratch;
};

// Writes colours into a target image; begins and ends the dithered write.
class TTargetWriter {
 public:
  explicit TTargetWriter(TPixelGraphic& target);
  ~TTargetWriter();
  TTargetWriter(const TTargetWriter&) = delete;
  TTargetWriter& operator=(const TTargetWriter&) = delete;

  bool Direct24() const { return fDirect24; }
  // Call at the start of every target row.
  void StartRow(int y);
  void Put(int x, int y, TRGB colour);
  // Writes colours[i] to column x0 + i for i in 0..count-1, right to left on
  // odd rows (the order the error diffusion expects).
  void PutRow(int y, int x0, int count, const TRGB* colours);

 private:
  TPixelGraphic& fTarget;
  bool fDirect24;
  bool fDither;
};

// Brackets a long operation: OnProgressStart now, OnProgressEnd and Changed
// from Finish (also when the operation stopped early on Abort). When an
// exception leaves the operation first, the destructor still runs both and
// drops what they throw.
class TProgressScope {
 public:
  explicit TProgressScope(TPixelGraphic& target) : fTarget(target) { fTarget.ProgressStart(); }
  ~TProgressScope();
  TProgressScope(const TProgressScope&) = delete;
  TProgressScope& operator=(const TProgressScope&) = delete;
  void Finish();

 private:
  TPixelGraphic& fTarget;
  bool fFinished = false;
};

// When the source is the target itself, the operation reads from a copy.
class TSourceGuard {
 public:
  TSourceGuard(TPixelGraphic& target, TPixelGraphic& source);
  TPixelGraphic& Source() { return fCopy ? *fCopy : fSource; }

 private:
  TPixelGraphic& fSource;
  std::unique_ptr<TPixelGraphic> fCopy;
};

}  // namespace geometry
