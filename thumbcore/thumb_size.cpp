#include "thumbcore/thumb_size.h"

#include <algorithm>
#include <cstdint>

namespace {

// `other` * size / `longer` in 64 bits (exact, where floating point could
// land just under a whole number), never below one pixel.
int Scaled(int other, int longer, int size) {
  const std::int64_t v = std::int64_t(other) * size / longer;
  return int(std::max<std::int64_t>(1, v));
}

}  // namespace

TThumbSize SheetPictureSize(int width, int height, int size) {
  if (width <= 0 || height <= 0 || size <= 0) return {};
  if (height < width) return {size, Scaled(height, width, size)};
  return {Scaled(width, height, size), size};
}

TThumbSize FitThumbnail(int width, int height, int size) {
  if (width <= 0 || height <= 0 || size <= 0) return {};
  if (width < size && height < size) return {width, height};
  return SheetPictureSize(width, height, size);
}

int LoadScaleDenominator(int width, int height, int targetWidth, int targetHeight) {
  for (int d = 8; d > 1; d /= 2)
    if ((width + d - 1) / d >= targetWidth && (height + d - 1) / d >= targetHeight) return d;
  return 1;
}
