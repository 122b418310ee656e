/*
 * A horizontal slider with ticks below that also paints a small wedge over a marked value. SetMark
 * stores the value and repaints. paintEvent draws the normal slider first, then the wedge at the x
 * that PositionOf finds.
 */
#include "view/dialogs/filter_track_bar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TFilterTrackBar::TFilterTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setTickPosition(QSlider::TicksBelow);
}

void TFilterTrackBar::SetMark(int value) {
  if (value == fMark) return;
  fMark = value;
  update();
}

int TFilterTrackBar::PositionOf(int value) const {
  QStyleOptionSlider opt;
  initStyleOption(&opt);
  const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
  const QRect handle = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, this);
  // The handle's centre starts half a handle in from the groove's left and travels over the groove
  // width minus the handle width. Example: mark 0 on -100..100 with a span of 200 lands 100 pixels
  // past that start.
  const int span = groove.width() - handle.width();
  return groove.left() + handle.width() / 2 +
         QStyle::sliderPositionFromValue(minimum(), maximum(), value, span > 0 ? span : 0, opt.upsideDown);
}

void TFilterTrackBar::paintEvent(QPaintEvent* event) {
  QSlider::paintEvent(event);
  // A mark outside the range draws no wedge.
  if (fMark < minimum() || fMark > maximum()) return;
  // A small wedge above the groove pointing down at the default value.
  const int x = PositionOf(fMark);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::Highlight));
  const QPoint wedge[] = {QPoint(x - 4, 0), QPoint(x + 4, 0), QPoint(x, 5)};
  painter.drawPolygon(wedge, 3);
}
