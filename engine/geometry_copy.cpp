// Unscaled rectangle copy.
#include <algorithm>
#include <cstring>
#include <vector>

#include "geometry_rows.h"
#include "pixel_graphic.h"

// The block is clipped against both images, and only the part present in both is written.
void TPixelGraphic::CopyRect(int destX, int destY, TPixelGraphic& source, int srcLeft, int srcTop, int width,
                             int height) {
  if (width <= 0 || height <= 0) return;  // an empty block copies nothing
  if (Empty() || source.Empty()) return;
  geometry::TSourceGuard guard(*this, source);
  TPixelGraphic& src = guard.Source();

  // Target rows and columns that lie inside both images.
  const std::int64_t y0 = std::max<std::int64_t>(destY, 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{destY} + height - 1, fHeight - 1);
  const std::int64_t shiftX = std::int64_t{srcLeft} - destX;  // source column = target column + shiftX
  // The -shiftX bound keeps source column x0 + shiftX at 0 or more: destX = 0, srcLeft = -4 gives
  // shiftX = -4 and x0 = 4, which reads source column 0.
  const std::int64_t x0 = std::max<std::int64_t>({destX, 0, -shiftX});
  const std::int64_t x1 =
      std::min<std::int64_t>({std::int64_t{destX} + width - 1, fWidth - 1, src.Width() - 1 - shiftX});
  const std::int64_t shiftY = std::int64_t{srcTop} - destY;
  // Changed is still called when nothing overlaps.
  if (x0 > x1 || y0 > y1) {
    Changed();
    return;
  }
  const int count = static_cast<int>(x1 - x0 + 1);

  if (fColorResolution == cr24Bit && src.ColorResolution() == cr24Bit) {
    for (std::int64_t y = y0; y <= y1; ++y) {
      const std::int64_t sy = y + shiftY;
      // Rows were clipped against the target only, so each source row is range-checked here.
      if (sy < 0 || sy >= src.Height()) continue;
      std::memmove(ScanLine(static_cast<int>(y)) + 3 * x0, src.ScanLine(static_cast<int>(sy)) + 3 * (x0 + shiftX),
                   3 * static_cast<std::size_t>(count));
    }
    Changed();
    return;
  }

  // Other resolutions go through colours: source pixels are read as blue, green and red bytes,
  // then written by the writer, which dithers or picks the nearest index.
  geometry::TProgressScope progress(*this);
  geometry::TSourceRows rows(src);
  geometry::TTargetWriter writer(*this);
  std::vector<TRGB> colours(static_cast<std::size_t>(count));
  for (std::int64_t y = y0; y <= y1; ++y) {
    const std::int64_t sy = y + shiftY;
    if (sy >= 0 && sy < src.Height()) {
      writer.StartRow(static_cast<int>(y));
      const std::uint8_t* p = rows.BGR(static_cast<int>(sy), static_cast<int>(x0 + shiftX), count);
      for (int i = 0; i < count; ++i, p += 3) colours[static_cast<std::size_t>(i)] = RGBOf(p[2], p[1], p[0]);
      writer.PutRow(static_cast<int>(y), static_cast<int>(x0), count, colours.data());
    }
    // Progress also counts skipped rows, and a true result stops the copy, leaving the later rows
    // as they were.
    if (Progress(static_cast<int>(y - y0), static_cast<int>(y1 - y0))) break;
  }
  progress.Finish();
}
