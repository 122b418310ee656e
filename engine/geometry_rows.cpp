/*
 * Geometry operations read their source through TSourceRows, which turns any resolution into
 * colours, and write their target through TTargetWriter, which picks direct bytes, dithering or
 * SetColor. TSourceGuard should be built first, because it copies a source that is the target
 * itself. TTargetWriter's constructor and destructor bracket the dithered write, and StartRow must
 * come before each row's Puts. TProgressScope pairs ProgressStart with ProgressEnd and Changed.
 */
#include "geometry_rows.h"

#include <algorithm>

namespace geometry {

TSourceRows::TSourceRows(const TPixelGraphic& source) : fSource(source) {
  const bool identity = source.PaletteIdent() == pTrueColor;
  // All 256 entries are filled whatever the bit depth, so any index byte maps to a colour; with
  // pTrueColor each index maps to itself.
  for (std::uint32_t i = 0; i < 256; ++i) fLut[i] = identity ? i : source.IndexColor(i);
}

const std::uint8_t* TSourceRows::BGR(int y, int x0, int count) {
  const std::uint8_t* row = fSource.ScanLine(y);
  if (fSource.ColorResolution() == cr24Bit) return row + 3 * static_cast<std::int64_t>(x0);
  // The scratch buffer is reused, so each call overwrites the bytes an earlier call returned.
  fScratch.resize(3 * static_cast<std::size_t>(count));
  std::uint8_t* out = fScratch.data();
  for (int i = 0; i < count; ++i, out += 3) {
    const int x = x0 + i;
    std::uint32_t index;
    switch (fSource.ColorResolution()) {
      // Most significant bit first: x = 10 reads byte 1 shifted right by 5.
      case cr1Bit: index = (row[x >> 3] >> (7 - (x & 7))) & 1u; break;
      // Even columns use the high nibble: x = 3 reads the low nibble of byte 1.
      case cr4Bit: index = (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4); break;
      default: index = row[x]; break;
    }
    const TRGB c = fLut[index];
    out[0] = static_cast<std::uint8_t>(BlueOf(c));
    out[1] = static_cast<std::uint8_t>(GreenOf(c));
    out[2] = static_cast<std::uint8_t>(RedOf(c));
  }
  return fScratch.data();
}

TRGB TSourceRows::Colour(int x, int y) const {
  const std::uint32_t raw = fSource.Pixels(x, y);
  return fSource.ColorResolution() == cr24Bit ? raw : fLut[raw & 0xFF];
}

TTargetWriter::TTargetWriter(TPixelGraphic& target)
    : fTarget(target), fDirect24(target.ColorResolution() == cr24Bit), fDither(target.DitherActive()) {
  if (fDither) fTarget.DitherBegin();
}

TTargetWriter::~TTargetWriter() {
  if (fDither) fTarget.DitherEnd();
}

void TTargetWriter::StartRow(int) {
  if (fDither) fTarget.DitherNextRow();
}

void TTargetWriter::Put(int x, int y, TRGB colour) {
  // A 24-bit target is written directly even when dithering is active.
  if (fDirect24) {
    std::uint8_t* p = fTarget.ScanLine(y) + 3 * static_cast<std::int64_t>(x);
    p[0] = static_cast<std::uint8_t>(BlueOf(colour));
    p[1] = static_cast<std::uint8_t>(GreenOf(colour));
    p[2] = static_cast<std::uint8_t>(RedOf(colour));
  } else if (fDither) {
    fTarget.DitherPixel(x, y, colour);
  } else {
    fTarget.SetColor(x, y, colour);
  }
}

void TTargetWriter::PutRow(int y, int x0, int count, const TRGB* colours) {
  if (y & 1) {
    for (int i = count - 1; i >= 0; --i) Put(x0 + i, y, colours[i]);
  } else {
    for (int i = 0; i < count; ++i) Put(x0 + i, y, colours[i]);
  }
}

void TProgressScope::Finish() {
  // Setting the flag first stops the destructor from repeating both calls if ProgressEnd or
  // Changed throws.
  fFinished = true;
  fTarget.ProgressEnd();
  fTarget.Changed();
}

TProgressScope::~TProgressScope() {
  if (fFinished) return;
  try {
    fTarget.ProgressEnd();
    fTarget.Changed();
  } catch (...) {
  }
}

TSourceGuard::TSourceGuard(TPixelGraphic& target, TPixelGraphic& source) : fSource(source) {
  if (&target == &source) {
    fCopy = std::make_unique<TPixelGraphic>();
    fCopy->Assign(&source);
  }
}

}  // namespace geometry
