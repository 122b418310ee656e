/*
 * Decides whether a view needs a display copy, plans that copy, and builds it. DecidePaintCopy
 * turns the screen depth, the image bits, the palettes and the box sizes into needed, stale and
 * resample flags. PlanPaintCopy turns those into the copy's resolution, palette choice, size and
 * step count. NewDisplayCopy allocates the copy as planned, and FillDisplayCopy then optionally
 * builds an optimised palette and transfers the pixels.
 */
#include "view/paint_copy.h"

#include "engine/pixel_graphic.h"

TPaintCopyDecision DecidePaintCopy(const TPaintCopyQuery& q) {
  TPaintCopyDecision d;
  const bool boxIsCopySize = q.copyWidth == q.boxWidth && q.copyHeight == q.boxHeight;
  // Staleness is worked out before the image check, so it is reported even with no image. A
  // resampled copy made for a different box size is stale unless the image was reduced on load.
  d.stale = q.stale || (q.stretchMode != smFast && !q.reduceOnLoad && !boxIsCopySize);
  if (!q.hasImage) return d;
  const int D = q.screenDepth, C = q.imageBits;
  // Example: an 8-bit screen showing a 24-bit image needs a copy, while a 24-bit screen showing an
  // 8-bit image needs one only when resampling.
  bool n = D < C && D <= 8;
  d.resample = q.stretchMode != smFast && (q.boxWidth != q.imageWidth || q.boxHeight != q.imageHeight);
  n = n || d.resample;
  if (C <= 8 && D <= 8) {
    if (D == 4) {
      // On a 4-bit screen, a paletted image needs a copy unless it already has the 16 system
      // colours, or it was reduced on load and the copy is still fresh.
      n = n || (q.imagePalette != pSys16 && (!q.reduceOnLoad || d.stale));
    } else if (!n) {
      // On other paletted screens, when nothing else asks for a copy, none is needed if the
      // setting is pSource or matches the image's palette; otherwise one is needed, unless the
      // image was reduced on load and is not stale.
      if (q.palette8BitSys8BitGraphic == pSource || q.palette8BitSys8BitGraphic == q.imagePalette)
        n = false;
      else
        n = q.reduceOnLoad ? d.stale : true;
    }
  }
  d.needed = n;
  return d;
}

TPaintCopyPlan PlanPaintCopy(const TPaintCopyPlanInput& in) {
  TPaintCopyPlan p;
  const int D = in.screenDepth;
  // Only on 8-bit screens with the optimised palette for 24-bit images is the picture resampled in
  // 24 bits first, so the palette is optimised from the stretched pixels.
  p.stretchFirst = in.allow24BitStretch && in.resample && D == 8 && in.palette8BitSys24BitGraphic == pOptimized252Sys16;
  if (p.stretchFirst) ++p.stepCount;
  const int intermediateBits = p.stretchFirst ? 24 : in.sourceBits;
  if (D <= 7) {
    p.resolution = cr4Bit;
    p.palette = pSys16;
  } else if (D > 8) {
    p.resolution = cr24Bit;
  } else {
    p.resolution = cr8Bit;
    if (intermediateBits == 24) {
      if (in.palette8BitSys24BitGraphic == pOptimized252Sys16) {
        p.optimizePalette = true;
        ++p.stepCount;
      } else {
        p.palette = in.palette8BitSys24BitGraphic;
      }
    } else if (in.palette8BitSys8BitGraphic < pOptimized252Sys16) {
      p.palette = in.palette8BitSys8BitGraphic;
    } else if (in.palette8BitSys8BitGraphic == pOptimized252Sys16) {
      p.optimizePalette = true;
      ++p.stepCount;
    } else {
      p.paletteFromSource = true;
    }
  }
  // Fast mode keeps the image's size; the other modes resample to the box.
  if (in.stretchMode != smFast) {
    p.width = in.boxWidth;
    p.height = in.boxHeight;
  } else {
    p.width = in.imageWidth;
    p.height = in.imageHeight;
  }
  return p;
}

void SetSizeOrOnePixel(TPixelGraphic& graphic, int width, int height, TColorResolution resolution) {
  try {
    graphic.SetSize(width, height, resolution);
  } catch (...) {
    graphic.SetSize(1, 1, resolution);
  }
}

std::unique_ptr<TPixelGraphic> NewDisplayCopy(const TPaintCopyPlan& plan, const TPixelGraphic& from) {
  auto copy = std::make_unique<TPixelGraphic>();
  SetSizeOrOnePixel(*copy, plan.width, plan.height, plan.resolution);
  if (plan.palette != pNone) copy->SetPaletteIdent(plan.palette);
  if (plan.paletteFromSource) {
    copy->SetPaletteCount(from.PaletteCount());
    for (int i = 0; i < from.PaletteCount(); ++i) copy->SetPaletteEntry(i, from.PaletteEntries(i));
    copy->IdentifyPalette();
  }
  return copy;
}

namespace {

// Maps each palette entry of `from` to the copy's nearest index once, then
// writes every pixel through that table.
void ConvertByTable(TPixelGraphic& copy, const TPixelGraphic& from) {
  // The table is built with fast matching switched off, and the copy's own setting is restored
  // afterwards.
  const bool fast = copy.FastColorMatch();
  copy.SetFastColorMatch(false);
  // The table is zero-filled, so pixel indexes beyond the source's palette count map to index 0.
  std::uint8_t table[256] = {};
  for (int i = 0; i < from.PaletteCount() && i < 256; ++i)
    table[i] = static_cast<std::uint8_t>(copy.ColorToIndex(from.PaletteEntries(i)));
  copy.SetFastColorMatch(fast);
  const int w = copy.Width(), h = copy.Height();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = from.ScanLine(y);
    std::uint8_t* dst = copy.ScanLine(y);
    for (int x = 0; x < w; ++x) dst[x] = table[src[x]];
    // An abort answer from Progress leaves the remaining rows unconverted.
    if (copy.Progress(y + 1, h)) break;
  }
}

}  // namespace

void FillDisplayCopy(TPixelGraphic& copy, TPixelGraphic& from, bool optimizePalette,
                     const std::function<bool()>& stopped, const std::function<void()>& stepDone) {
  if (stopped()) return;
  if (optimizePalette) {
    CreateOptimizedPalette(copy, from, 252, true);
    stepDone();
    if (stopped()) return;
  }
  // The table path needs an 8-bit source of the copy's exact size; every other case goes through
  // CopyFrom.
  if (optimizePalette && from.ColorResolution() == cr8Bit && from.Width() == copy.Width() &&
      from.Height() == copy.Height())
    ConvertByTable(copy, from);
  else
    copy.CopyFrom(from);
  stepDone();
}
