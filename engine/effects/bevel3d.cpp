// 3D bevel: lighter top and left edges, darker bottom and right edges.
#include "effects.h"
#include "pixel_graphic.h"

namespace {

// Channel tables: Trunc(channel x factor), values of 256 or more become 255.
// The factors are exact hundredths in integer arithmetic: in binary floating
// point 1.3 lies a little below 1.3, and 90 x 1.3 would truncate to 116.
struct TBevelTables {
  std::uint8_t top[256], left[256], bottom[256], right[256];
  TBevelTables() {
    for (int i = 0; i < 256; ++i) {
      top[i] = Scaled(i, 155);
      left[i] = Scaled(i, 130);
      bottom[i] = Scaled(i, 70);
      right[i] = Scaled(i, 80);
    }
  }
  static std::uint8_t Scaled(int v, int percent) {
    const int s = v * percent / 100;
    return static_cast<std::uint8_t>(s >= 256 ? 255 : s);
  }
};
const TBevelTables kBevel;

// Changes one pixel through a channel table; pixels outside the image (rings
// deeper than a short or narrow image) are left alone.
class TBevelPainter {
 public:
  explicit TBevelPainter(TPixelGraphic& image) : fImage(image), fRaw(image.ColorResolution() == cr24Bit) {}
  void Apply(long x, long y, const std::uint8_t* table) {
    if (x < 0 || y < 0 || x >= fImage.Width() || y >= fImage.Height()) return;
    if (fRaw) {
      std::uint8_t* p = fImage.ScanLine(static_cast<int>(y)) + 3 * x;
      p[0] = table[p[0]];
      p[1] = table[p[1]];
      p[2] = table[p[2]];
    } else {
      const TRGB c = fImage.Colors(static_cast<int>(x), static_cast<int>(y));
      fImage.SetColor(static_cast<int>(x), static_cast<int>(y), RGBOf(table[RedOf(c)], table[GreenOf(c)], table[BlueOf(c)]));
    }
  }

 private:
  TPixelGraphic& fImage;
  bool fRaw;
};

}  // namespace

void Bevel3D(TPixelGraphic& image, int rings) {
  if (image.Empty()) return;
  const long width = image.Width(), height = image.Height();
  TBevelPainter paint(image);
  // Rings deeper than half the image touch no pixel.
  const long deepest = (width > height ? width : height) / 2 + 1;
  const long count = rings < deepest ? rings : deepest;
  image.BeginUpdate();
  for (long i = 0; i < count; ++i) {
    for (long x = i; x <= width - 1 - i; ++x) {
      paint.Apply(x, i, kBevel.top);
      paint.Apply(x, height - 1 - i, kBevel.bottom);
    }
    for (long y = i + 1; y <= height - 1 - i; ++y) {
      paint.Apply(i, y, kBevel.left);
      if (y < height - i - 2) paint.Apply(width - 1 - i, y, kBevel.right);
    }
  }
  image.EndUpdate();
}
