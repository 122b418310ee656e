/*
 * Paints each toolbar picture with QPainter into a transparent 32-unit square pixmap and wraps it
 * as an icon, and builds the program's icon from the same helpers on an image scaled to any size.
 * The helpers are a filled arrow, a framed landscape of sky, hill and sun that fits any rectangle,
 * a magnifying lens and a grid of landscapes. Draw combines them for each TToolIcon value. Every
 * coordinate is in the 32 by 32 space set by kSize.
 */
#include "browser/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Both the pixmap side in ToolbarIcon and the scale divisor in ProgramIcon; every coordinate in
// Draw assumes this 32-unit square.
constexpr int kSize = 32;  // drawn at twice the shown size, for sharp scaling

// Draws a closed triangle pointing right (tip at x 26) or left (tip at x 6), centred on y 16. It
// is filled with color and outlined in a darker shade of the same color.
void Arrow(QPainter& p, bool right, QColor color) {
  QPainterPath path;
  if (right) {
    path.moveTo(8, 6);
    path.lineTo(26, 16);
    path.lineTo(8, 26);
  } else {
    path.moveTo(24, 6);
    path.lineTo(6, 16);
    path.lineTo(24, 26);
  }
  path.closeSubpath();
  p.setPen(QPen(color.darker(160), 1.5));
  p.setBrush(color);
  p.drawPath(path);
}

// Every corner of the hill and the sun's place and radius are fractions of r, so the same
// landscape fits any frame. The hill is inset by 1 from the frame's corners so it stays inside the
// border. On return the pen is off and the brush is yellow, so each caller sets its own pen before
// drawing more outlines.
void Picture(QPainter& p, QRectF r) {
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(QColor(170, 210, 250));
  p.drawRect(r);
  QPainterPath hill;
  hill.moveTo(r.left() + 1, r.bottom() - 1);
  hill.lineTo(r.left() + r.width() * 0.4, r.top() + r.height() * 0.45);
  hill.lineTo(r.left() + r.width() * 0.65, r.top() + r.height() * 0.7);
  hill.lineTo(r.left() + r.width() * 0.8, r.top() + r.height() * 0.55);
  hill.lineTo(r.right() - 1, r.bottom() - 1);
  hill.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 150, 60));
  p.drawPath(hill);
  p.setBrush(QColor(250, 200, 40));
  p.drawEllipse(QPointF(r.left() + r.width() * 0.25, r.top() + r.height() * 0.3), r.width() * 0.1, r.width() * 0.1);
}

// The handle is drawn first, from 0.7 to 1.6 radii down and to the right of c. The translucent
// glass and its rim are then painted over the place where the handle meets the circle.
void Lens(QPainter& p, QPointF c, qreal radius) {
  p.setPen(QPen(QColor(60, 60, 60), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c + QPointF(radius * 0.7, radius * 0.7), c + QPointF(radius * 1.6, radius * 1.6));
  p.setPen(QPen(QColor(60, 60, 60), 2));
  p.setBrush(QColor(220, 240, 255, 200));
  p.drawEllipse(c, radius, radius);
}

// Divides area into equal cells and draws a picture in each one, offset by 1 and shrunk by 3,
// which leaves a gap of about 2 units between neighbours. Example: 2 by 2 over a 28-unit square
// gives 14-unit cells holding 11-unit pictures.
void Grid(QPainter& p, int columns, int rows, QRectF area) {
  const qreal w = area.width() / columns, h = area.height() / rows;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) Picture(p, QRectF(area.left() + x * w + 1, area.top() + y * h + 1, w - 3, h - 3));
}

void Draw(QPainter& p, TToolIcon which) {
  switch (which) {
    case TToolIcon::Previous:
      Arrow(p, false, QColor(40, 120, 220));
      break;
    case TToolIcon::Next:
      Arrow(p, true, QColor(40, 120, 220));
      break;
    case TToolIcon::Slideshow:
      Picture(p, QRectF(3, 5, 22, 17));
      Arrow(p, true, QColor(40, 170, 70));
      break;
    case TToolIcon::Mover: {
      p.setPen(QPen(QColor(120, 90, 20), 1.5));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(QRectF(2, 10, 12, 14));
      p.drawRect(QRectF(18, 10, 12, 14));
      p.setPen(QPen(QColor(200, 40, 40), 2.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(8, 6), QPointF(24, 6));
      p.drawLine(QPointF(24, 6), QPointF(20, 3));
      p.drawLine(QPointF(24, 6), QPointF(20, 9));
      break;
    }
    case TToolIcon::Editor:
      Picture(p, QRectF(2, 6, 22, 20));
      p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 22), QPointF(29, 5));
      p.setPen(QPen(QColor(220, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(13, 23), QPointF(15, 21));
      break;
    case TToolIcon::Albums:
      p.setPen(QPen(QColor(60, 30, 10), 1.5));
      p.setBrush(QColor(150, 60, 40));
      p.drawRect(QRectF(4, 3, 24, 26));
      Picture(p, QRectF(9, 9, 14, 12));
      break;
    case TToolIcon::Converter:
      Picture(p, QRectF(2, 2, 14, 12));
      Picture(p, QRectF(16, 18, 14, 12));
      p.setPen(QPen(QColor(40, 120, 220), 2.5, Qt::SolidLine, Qt::RoundCap));
      // Qt arc angles are in sixteenths of a degree, so this is a quarter circle from 3 o'clock
      // counterclockwise to 12 o'clock. The two lines below form an arrowhead at its 0-degree end,
      // (24,16).
      p.drawArc(QRectF(8, 8, 16, 16), 0, 90 * 16);
      p.drawLine(QPointF(24, 16), QPointF(21, 12));
      p.drawLine(QPointF(24, 16), QPointF(27, 12));
      break;
    case TToolIcon::Search:
      Lens(p, QPointF(13, 13), 8);
      break;
    case TToolIcon::ThumbExplorer:
      Grid(p, 2, 2, QRectF(2, 2, 28, 28));
      break;
    case TToolIcon::ThumbCreator:
      p.setPen(QPen(QColor(80, 80, 80), 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(2, 2, 28, 28));
      Grid(p, 3, 3, QRectF(4, 4, 24, 24));
      break;
    case TToolIcon::BackgroundColor: {
      const QColor colors[4] = {QColor(220, 40, 40), QColor(40, 170, 70), QColor(40, 90, 220), QColor(250, 200, 40)};
      for (int i = 0; i < 4; ++i) {
        p.setPen(QPen(QColor(40, 40, 40), 1));
        p.setBrush(colors[i]);
        // i % 2 picks the column and i / 2 the row, 13 units apart. Example: i = 3 puts the square
        // at (16,16).
        p.drawRect(QRectF(3 + (i % 2) * 13, 3 + (i / 2) * 13, 12, 12));
      }
      break;
    }
    case TToolIcon::AutoZoom:
      // The frame is dashed and has no brush, so only its outline shows behind the lens.
      p.setPen(QPen(QColor(40, 40, 40), 1.5, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(2, 2, 28, 28));
      Lens(p, QPointF(13, 13), 7);
      p.setPen(QPen(QColor(40, 40, 40), 2));
      p.drawLine(QPointF(9, 13), QPointF(17, 13));
      p.drawLine(QPointF(13, 9), QPointF(13, 17));
      break;
    case TToolIcon::Copy:
      p.setPen(QPen(QColor(60, 60, 60), 1.5));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3, 3, 16, 20));
      Picture(p, QRectF(12, 10, 17, 19));
      break;
  }
}

}  // namespace

QIcon ToolbarIcon(TToolIcon which) {
  // Fill first: a new QPixmap's contents are undefined, and the icon's corners must stay clear.
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, which);
  }
  return QIcon(pixmap);
}

QImage ProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scales the 32-unit drawing to the requested size. For size 64, each unit becomes 2 pixels.
  painter.scale(size / double(kSize), size / double(kSize));
  Picture(painter, QRectF(2, 4, 26, 20));
  Lens(painter, QPointF(20, 18), 6);
  return image;
}
