#include <algorithm>
#include <cmath>

#include "formats/svg/svg.h"
#include "pixel_graphic.h"

namespace {

// A drawing is believed this many pixels whatever its file, and this many
// more per byte of it.
constexpr double kFreeSvgPixels = 4.0 * 1024 * 1024;
constexpr double kSvgPixelsPerByte = 64;
// Cairo's image surfaces end here.
constexpr double kMaxSide = 32767;

}  // namespace

TSvgSize SvgDrawingSize(double width, double height, std::int64_t dataBytes) {
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return {1, 1};
  // The drawing surface holds four bytes a pixel, more than the picture.
  const double cap = static_cast<double>(MaxImageBytes) / 4;
  const double budget = std::min(kFreeSvgPixels + kSvgPixelsPerByte * static_cast<double>(std::max<std::int64_t>(dataBytes, 0)), cap);
  double scale = 1;
  if (width * height > budget) scale = std::sqrt(budget / (width * height));
  scale = std::min({scale, kMaxSide / width, kMaxSide / height});
  TSvgSize size;
  size.width = static_cast<int>(std::clamp(std::floor(width * scale + 0.5), 1.0, kMaxSide));
  size.height = static_cast<int>(std::clamp(std::floor(height * scale + 0.5), 1.0, kMaxSide));
  // Rounding up may pass the budget by a row: take it back.
  while (static_cast<double>(size.width) * size.height > budget && size.width > 1 && size.height > 1) {
    if (size.width >= size.height) --size.width; else --size.height;
  }
  return size;
}
