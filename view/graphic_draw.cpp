#include "view/graphic_draw.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "engine/pixel_graphic.h"
#include "platform/graphic_qimage.h"

namespace {

// The painter's drawable area in its logical coordinates.
QRect PainterArea(const QPainter& painter) {
  if (painter.hasClipping()) return painter.clipBoundingRect().toAlignedRect();
  const QPaintDevice* device = painter.device();
  if (!device) return {};
  const QRect deviceRect(0, 0, device->width(), device->height());
  bool invertible = false;
  const QTransform inverse = painter.combinedTransform().inverted(&invertible);
  return invertible ? inverse.mapRect(deviceRect) : QRect();
}

}  // namespace

void Draw(QPainter& painter, const TPixelGraphic& graphic, const QRect& dest, bool mirrorHorizontal,
          bool mirrorVertical, const QRect& visible) {
  if (graphic.Empty() || dest.width() <= 0 || dest.height() <= 0) return;
  const QRect part = dest.intersected(visible.isNull() ? PainterArea(painter) : visible);
  if (part.isEmpty()) return;

  const int iw = graphic.Width(), ih = graphic.Height();
  const qreal W = dest.width(), H = dest.height();
  // The visible part in "picture order" offsets from the destination's
  // corner: u grows with image columns, v with image rows.
  const int u0 = mirrorHorizontal ? dest.right() - part.right() : part.left() - dest.left();
  const int v0 = mirrorVertical ? dest.bottom() - part.bottom() : part.top() - dest.top();
  const int u1 = u0 + part.width(), v1 = v0 + part.height();
  // Image columns [sx0, sx1) and rows [sy0, sy1) behind it.
  const int sx0 = std::clamp(int(std::floor(u0 * qreal(iw) / W)), 0, iw);
  const int sx1 = std::clamp(int(std::ceil(u1 * qreal(iw) / W)), sx0, iw);
  const int sy0 = std::clamp(int(std::floor(v0 * qreal(ih) / H)), 0, ih);
  const int sy1 = std::clamp(int(std::ceil(v1 * qreal(ih) / H)), sy0, ih);
  if (sx1 <= sx0 || sy1 <= sy0) return;

  // Pixel memory is bottom-up, so the wrapped image is the picture upside
  // down: draw it through a transform that turns it back (or leaves it when
  // a vertical mirror is asked for), from local coordinates (a, b) where
  // b = 0 is the picture's bottom edge.
  QRectF source;
  QImage image;
  if (graphic.ColorResolution() == cr4Bit) {
    image = Indexed8BottomUp(graphic, QRect(sx0, sy0, sx1 - sx0, sy1 - sy0));
    source = QRectF(0, 0, sx1 - sx0, sy1 - sy0);
  } else {
    image = WrapBottomUp(graphic);
    source = QRectF(sx0, ih - sy1, sx1 - sx0, sy1 - sy0);
  }
  if (image.isNull()) return;
  const QRectF target(sx0 * W / iw, (ih - sy1) * H / ih, (sx1 - sx0) * W / iw, (sy1 - sy0) * H / ih);
  const QTransform local(mirrorHorizontal ? -1 : 1, 0, 0, mirrorVertical ? 1 : -1,
                         dest.left() + (mirrorHorizontal ? W : 0), dest.top() + (mirrorVertical ? 0 : H));

  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setTransform(local, true);
  painter.drawImage(target, image, source);
  painter.restore();
}
