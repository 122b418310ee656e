// The soft frame: the picture fades into a colour towards its edges,
// rectangular or elliptical.
#include <cmath>
#include <vector>

#include "geometry_rows.h"
#include "pixel_graphic.h"

namespace {

// Blends a colour into the frame colour by L / 1024.
TRGB Blend(TRGB picture, TRGB frame, int l) {
  auto ch = [&](unsigned p, unsigned f) { return (p * static_cast<unsigned>(1024 - l) + f * static_cast<unsigned>(l)) / 1024; };
  return RGBOf(ch(RedOf(picture), RedOf(frame)), ch(GreenOf(picture), GreenOf(frame)), ch(BlueOf(picture), BlueOf(frame)));
}

// Colour of pixel (x, y) of a rectangular frame of width b.
TRGB RectangleFrame(TRGB c, TRGB frame, int x, int y, int width, int height, int b) {
  const std::int64_t span = b - 1;
  auto fade = [&](std::int64_t depth) { return static_cast<int>(depth * 1024 / span); };  // depth 0..b-1
  if (y < b) c = Blend(c, frame, fade(b - 1 - y));
  if (y > height - b) c = Blend(c, frame, fade(std::int64_t{b} + y - height));
  if (x < b) c = Blend(c, frame, fade(b - 1 - x));
  if (x > width - b) c = Blend(c, frame, fade(std::int64_t{b} + x - width));
  return c;
}

// Colour of pixel (x, y) of an elliptical frame of width b.
TRGB EllipseFrame(TRGB c, TRGB frame, int x, int y, int width, int height, int b) {
  const Extended a = (width - 1) / 2.0L, bb = (height - 1) / 2.0L;
  const Extended dx = x - a, dy = y - bb;
  // The ellipse's point on the ray from the centre through the pixel.
  Extended ex, ey;
  if (dx != 0) {
    const Extended k = dy / dx;
    ex = bb / std::sqrt((bb / a) * (bb / a) + k * k);
    if (dx < 0) ex = -ex;
    ey = k * ex;
  } else {
    ex = 0;
    ey = dy > 0 ? bb : -bb;
  }
  if (std::fabs(dx) > std::fabs(ex) || std::fabs(dy) > std::fabs(ey)) return frame;  // outside the ellipse
  const Extended d = std::sqrt((dx - ex) * (dx - ex) * (bb / a) + (dy - ey) * (dy - ey) * (a / bb));
  if (d >= b - 1) return c;
  return Blend(c, frame, static_cast<int>(std::floor((b - 1 - d) * 1024 / (b - 1))));
}

}  // namespace

void TPixelGraphic::Border(bool elliptical, int borderWidth, TPixelGraphic& source, TRGB colour) {
  geometry::TSourceGuard guard(*this, source);
  TPixelGraphic& src = guard.Source();
  colour &= 0xFFFFFF;
  SetSize(src.Width(), src.Height(), fColorResolution);
  const int width = fWidth, height = fHeight;
  std::vector<TRGB> colours(static_cast<std::size_t>(width));

  if (width < 3 || height < 3 || borderWidth < 2) {
    if (Empty()) return;
    geometry::TTargetWriter writer(*this);
    std::fill(colours.begin(), colours.end(), colour);
    for (int y = 0; y < height; ++y) {
      writer.StartRow(y);
      writer.PutRow(y, 0, width, colours.data());
    }
    Changed();
    return;
  }

  geometry::TProgressScope progress(*this);
  geometry::TSourceRows rows(src);
  geometry::TTargetWriter writer(*this);
  for (int y = 0; y < height; ++y) {
    writer.StartRow(y);
    const std::uint8_t* p = rows.BGR(y, 0, width);
    for (int x = 0; x < width; ++x, p += 3) {
      const TRGB c = RGBOf(p[2], p[1], p[0]);
      colours[static_cast<std::size_t>(x)] = elliptical ? EllipseFrame(c, colour, x, y, width, height, borderWidth)
                                                        : RectangleFrame(c, colour, x, y, width, height, borderWidth);
    }
    writer.PutRow(y, 0, width, colours.data());
    if (Progress(y, height - 1)) break;
  }
  progress.Finish();
}
