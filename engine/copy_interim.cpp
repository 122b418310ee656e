/*
 * Fills the target at its current size from the whole source by nearest-pixel sampling, looks up
 * palette indices as colours, then signals one change.
 */
#include "copy_interim.h"

void InterimCopyFrom(TPixelGraphic& target, TPixelGraphic& source) {
  const int w = target.Width(), h = target.Height();
  if (w == 0 || h == 0 || source.Width() == 0 || source.Height() == 0) return;
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.Height() / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * source.Width() / w);
      const std::uint32_t raw = source.Pixels(sx, sy);
      TRGB c = raw;
      if (source.ColorResolution() != cr24Bit)
        c = static_cast<int>(raw) < source.PaletteCount() ? source.Palette()[raw] : 0;
      target.SetColor(x, y, c);
    }
  }
  target.Changed();
}
