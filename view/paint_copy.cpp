#include "view/paint_copy.h"

TPaintCopyDecision DecidePaintCopy(const TPaintCopyQuery& q) {
  TPaintCopyDecision d;
  const bool boxIsCopySize = q.copyWidth == q.boxWidth && q.copyHeight == q.boxHeight;
  d.stale = q.stale || (q.stretchMode != smFast && !q.reduceOnLoad && !boxIsCopySize);
  if (!q.hasImage) return d;
  const int D = q.screenDepth, C = q.imageBits;
  bool n = D < C && D <= 8;
  d.resample = q.stretchMode != smFast && (q.boxWidth != q.imageWidth || q.boxHeight != q.imageHeight);
  n = n || d.resample;
  if (C <= 8 && D <= 8) {
    if (D == 4) {
      n = n || (q.imagePalette != pSys16 && (!q.reduceOnLoad || d.stale));
    } else if (!n) {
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
  if (in.stretchMode != smFast) {
    p.width = in.boxWidth;
    p.height = in.boxHeight;
  } else {
    p.width = in.imageWidth;
    p.height = in.imageHeight;
  }
  return p;
}
