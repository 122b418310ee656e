/*
 * Builds the new pictures behind the editor's whole-image commands: rotation, cropping, resizing,
 * borders, colour-resolution change and distortion effects. NewLike makes the blank target with
 * the source's resolution and palette. Quarter turns of 24-bit pictures and crops copy pixels
 * directly. Every other operation sizes a fresh picture and hands the work to the engine's
 * CopyFrom, Rotate, Border or effect routines, and each returns an owning pointer to the result.
 */
#include "editor/image_ops.h"

#include <algorithm>
#include <cstring>

#include "engine/effects/effects.h"

std::unique_ptr<TPixelGraphic> NewLike(const TPixelGraphic& source, int width, int height) {
  auto result = std::make_unique<TPixelGraphic>();
  // The palette count is set before the entries are copied one by one; 24-bit pictures have no
  // palette to copy.
  result->SetSize(width, height, source.ColorResolution());
  if (source.ColorResolution() != cr24Bit) {
    result->SetPaletteCount(source.PaletteCount());
    for (int i = 0; i < source.PaletteCount(); ++i) result->SetPaletteEntry(i, source.PaletteEntries(i));
  }
  return result;
}

namespace {

// The exact quarter turns of a 24-bit picture, copied in tiles so that both
// pictures are read and written in cache-sized pieces.
std::unique_ptr<TPixelGraphic> QuarterTurn24(const TPixelGraphic& source, bool clockwise) {
  // The result is h wide and w high: output row y takes its pixels from source column y (or w - 1
  // - y), and output column x from source row h - 1 - x (or x).
  const int w = source.Width(), h = source.Height();
  auto result = NewLike(source, h, w);
  constexpr int kTile = 64;
  // Output rows (w of them) and columns (h of them) are walked in 64 by 64 tiles; a 100 x 40
  // source gives a 40 x 100 result with row tiles at 0 and 64 and one column tile at 0.
  for (int ty = 0; ty < w; ty += kTile)
    for (int tx = 0; tx < h; tx += kTile)
      for (int y = ty; y < std::min(w, ty + kTile); ++y) {
        std::uint8_t* out = result->ScanLine(y);
        for (int x = tx; x < std::min(h, tx + kTile); ++x) {
          // 90: (x, y) from (y, h - 1 - x); 270: from (w - 1 - y, x).
          const std::uint8_t* in = clockwise ? source.ScanLine(h - 1 - x) + 3 * std::int64_t(y)
                                             : source.ScanLine(x) + 3 * std::int64_t(w - 1 - y);
          // The three bytes are moved in their stored order, so the channel order is unchanged.
          out[3 * x] = in[0];
          out[3 * x + 1] = in[1];
          out[3 * x + 2] = in[2];
        }
      }
  return result;
}

}  // namespace

std::unique_ptr<TPixelGraphic> Rotated(TPixelGraphic& source, Extended angle) {
  // Only a 24-bit picture turned by exactly 90 or 270 takes the tiled copy; 180, 360, other angles
  // and palette pictures all go through the engine's Rotate.
  if (source.ColorResolution() == cr24Bit && (angle == 90 || angle == 270))
    return QuarterTurn24(source, angle == 90);
  // The 1 by 1 target only carries the palette; Rotate is given the source and the angle and
  // produces the interpolated rotation.
  auto result = NewLike(source, 1, 1);
  result->RotateInterpolation = true;
  result->Rotate(true, source, angle);
  return result;
}

std::unique_ptr<TPixelGraphic> Cropped(const TPixelGraphic& source, int left, int top, int width, int height) {
  RequireImageFits(width, height, source.ColorResolution());
  auto result = NewLike(source, width, height);
  const std::uint32_t outside = source.BackGroundColorValue();
  // sx0..sx1 and sy0..sy1 are the source span the crop covers, clamped to the source and computed
  // in 64 bits so that left + width cannot overflow. For example, a 100-wide source with left -10
  // and width 50 gives sx0 0 and sx1 40: output columns 0 to 9 get the background and columns 10
  // to 49 take source columns 0 to 39.
  const std::int64_t sx0 = std::max<std::int64_t>(0, left), sy0 = std::max<std::int64_t>(0, top);
  const std::int64_t sx1 = std::min<std::int64_t>(source.Width(), std::int64_t(left) + width);
  const std::int64_t sy1 = std::min<std::int64_t>(source.Height(), std::int64_t(top) + height);
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = std::int64_t(top) + y;
    const bool rowInside = sy >= sy0 && sy < sy1;
    // The fast path needs a row inside the source, 24-bit pixels and a non-empty span. A crop
    // lying wholly right of the source has sx1 below sx0 and falls through to the per-pixel loop.
    if (rowInside && source.ColorResolution() == cr24Bit && sx0 < sx1) {
      // The common case copies whole runs of bytes.
      std::uint8_t* out = result->ScanLine(y);
      const std::uint8_t* in = source.ScanLine(static_cast<int>(sy));
      // The left margin and the right margin are filled pixel by pixel around one memcpy of the
      // covered span.
      for (int x = 0; x < int(sx0 - left); ++x) result->SetPixel(x, y, outside);
      std::memcpy(out + (sx0 - left) * 3, in + sx0 * 3, static_cast<size_t>((sx1 - sx0) * 3));
      for (std::int64_t x = sx1 - left; x < width; ++x) result->SetPixel(static_cast<int>(x), y, outside);
      continue;
    }
    // Palette pictures, rows above or below the source and empty spans copy stored pixel values
    // one at a time, so palette indices stay indices.
    for (int x = 0; x < width; ++x) {
      const std::int64_t sx = std::int64_t(left) + x;
      const bool inside = rowInside && sx >= sx0 && sx < sx1;
      result->SetPixel(x, y, inside ? source.Pixels(static_cast<int>(sx), static_cast<int>(sy)) : outside);
    }
  }
  return result;
}

std::unique_ptr<TPixelGraphic> Resized(TPixelGraphic& source, int width, int height) {
  auto result = std::make_unique<TPixelGraphic>();
  // The result is always 24-bit whatever the source is; the palette identity is set before
  // CopyFrom fills it from the source.
  result->SetSize(width, height, cr24Bit);
  result->SetPaletteIdent(source.PaletteIdent());
  result->CopyFrom(source);
  return result;
}

std::unique_ptr<TPixelGraphic> Bordered(TPixelGraphic& source, bool elliptic, int width, TRGB colour) {
  auto result = std::make_unique<TPixelGraphic>();
  // The target has the source's size and colour resolution, and Border fills it from the source.
  result->SetSize(source.Width(), source.Height(), source.ColorResolution());
  result->Border(elliptic, width, source, colour);
  return result;
}

std::unique_ptr<TPixelGraphic> WithColorResolution(TPixelGraphic& source, const TColorRezChoice& choice) {
  auto result = std::make_unique<TPixelGraphic>();
  result->SetSize(source.Width(), source.Height(), choice.resolution);
  // A target palette is set up before any pixels arrive: either the named palette, or an optimised
  // one built from the source with `count` colours.
  if (choice.resolution != cr24Bit) {
    if (choice.palette != pNone)
      result->SetPaletteIdent(choice.palette);
    else
      CreateOptimizedPalette(*result, source, choice.count, choice.withSystemColors);
  }
  // Dither and RGB weighting are set first so that CopyFrom sees them when it brings in the
  // source's pixels.
  result->Dither = choice.dither;
  result->SetRGBWeighting(choice.rgbWeighting);
  result->CopyFrom(source);
  return result;
}

std::unique_ptr<TPixelGraphic> Distorted(TPixelGraphic& source, int effect) {
  auto result = std::make_unique<TPixelGraphic>();
  result->SetSize(source.Width(), source.Height(), cr24Bit);
  result->CopyFrom(source);
  // Effect 1 is the fisheye at a fixed 1.0, effect 2 the swirl at a fixed 100, and any other value
  // the emboss.
  switch (effect) {
    case 1: ApplyFisheye(*result, 1.0L); break;
    case 2: ApplySwirl(*result, 100); break;
    default: ApplyEmboss(*result); break;
  }
  return result;
}
