// Red-eye reduction inside the circle inscribed in a selected region.
#include "effects.h"
#include "pixel_graphic.h"

// Each limit moves with the slider by the same amount. Slider 30 gives red 70 and green and blue
// 130, so a pixel counts as red when r > 70, g < 130 and b < 130. A larger slider widens the test.
TRedEyeLimits RedEyeLimits(int sliderPosition) {
  return {100 - sliderPosition, 100 + sliderPosition, 100 + sliderPosition};
}

void ApplyRedEye(TPixelGraphic& region, int sliderPosition) { ApplyRedEye(region, RedEyeLimits(sliderPosition)); }

void ApplyRedEye(TPixelGraphic& region, const TRedEyeLimits& limits) {
  if (region.Empty()) return;
  const int width = region.Width(), height = region.Height();
  // The radius is half the shorter side, by integer division. For a 7x4 region the radius is 2 and
  // the centre is (3,2). Only pixels with dx² + dy² ≤ 4 are tested.
  const long long radius = (width < height ? width : height) / 2;
  const long long cx = width / 2, cy = height / 2;
  // 24-bit rows are read and written as raw bytes in B, G, R order. Other resolutions go through
  // Colors and SetColor.
  const bool raw = region.ColorResolution() == cr24Bit;
  auto isRed = [&](unsigned r, unsigned g, unsigned b) {
    return static_cast<int>(r) > limits.red && static_cast<int>(g) < limits.green && static_cast<int>(b) < limits.blue;
  };
  region.BeginUpdate();
  for (int y = 0; y < height; ++y) {
    const long long dy = y - cy;
    std::uint8_t* row = raw ? region.ScanLine(y) : nullptr;
    for (int x = 0; x < width; ++x) {
      const long long dx = x - cx;
      // The distance compared with a whole radius: exact on squares.
      if (dx * dx + dy * dy > radius * radius) continue;
      if (raw) {
        std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
        // A matching pixel is set to black.
        if (isRed(p[2], p[1], p[0])) p[0] = p[1] = p[2] = 0;
      } else {
        const TRGB c = region.Colors(x, y);
        if (isRed(RedOf(c), GreenOf(c), BlueOf(c))) region.SetColor(x, y, 0);
      }
    }
  }
  region.EndUpdate();
}
