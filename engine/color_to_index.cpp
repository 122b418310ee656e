// Colour matching: the best palette index for a colour.
#include <climits>

#include "color_match.h"
#include "pixel_graphic.h"

// Interim: exact nearest-entry search for every palette kind. The per-kind
// rules and the inverse colour map replace it.
std::uint32_t TPixelGraphic::ColorToIndex(TRGB colour) {
  if (fPaletteIdent == pTrueColor) return colour;
  if (fPaletteIdent == pNone) throw EPGNoPalette(EngineMessage(2));
  if (!fMatch->lastStale && fMatch->lastColor == colour) return fMatch->lastIndex;
  std::uint32_t best = 0;
  long bestDist = LONG_MAX;
  for (std::size_t i = 0; i < fPalette.size(); ++i) {
    const long dr = long(RedOf(colour)) - long(RedOf(fPalette[i]));
    const long dg = long(GreenOf(colour)) - long(GreenOf(fPalette[i]));
    const long db = long(BlueOf(colour)) - long(BlueOf(fPalette[i]));
    const long d = dr * dr + dg * dg + db * db;
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<std::uint32_t>(i);
    }
  }
  fMatch->lastColor = colour;
  fMatch->lastIndex = best;
  fMatch->lastStale = false;
  return best;
}
