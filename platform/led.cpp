/*
 * Paints a fixed-size round lamp in the colour CurrentColor picks from fLit. SetLit repaints only
 * when the state changes.
 */
#include "platform/led.h"

#include <QPainter>
#include <QRadialGradient>

TALed::TALed(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }

void TALed::SetLit(bool lit) {
  if (lit == fLit) return;
  fLit = lit;
  update();
}

QSize TALed::sizeHint() const { return {14, 14}; }

void TALed::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Leaves a one-pixel margin on each side for the outline: a 14x14 widget gives d = 12, placed at
  // (1, 1).
  const int d = qMin(width(), height()) - 2;
  const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  // The gradient's centre is shifted up and left by a fifth of the diameter to form a highlight. A
  // lit lamp is lightened more (170 against 130).
  QRadialGradient glow(r.center() - QPointF(d / 5.0, d / 5.0), d / 1.2);
  const QColor c = CurrentColor();
  glow.setColorAt(0, c.lighter(fLit ? 170 : 130));
  glow.setColorAt(1, c);
  painter.setPen(QPen(QColor(64, 0, 0), 1));
  painter.setBrush(glow);
  painter.drawEllipse(r);
}
