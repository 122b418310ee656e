/*
 * A transparent overlay that passes each paint and mouse event to the owning view's std::function
 * slot, when one is set, and also to a Qt signal. A left press sets fPressed, and the release
 * reads it to emit a click only when the left button is released inside the box. The colour calls
 * work through the Window role of the box's own palette.
 */
#include "view/pic_box.h"

#include <QMouseEvent>
#include <QPainter>

TPicBox::TPicBox(QWidget* parent) : QWidget(parent) {
  // Transparent: the view has already painted the picture underneath.
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
  // Mouse tracking delivers move events even when no button is down.
  setMouseTracking(true);
}

QColor TPicBox::Color() const { return palette().color(QPalette::Window); }

void TPicBox::SetColor(const QColor& colour) {
  QPalette p = palette();
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  fParentColor = false;
}

void TPicBox::SetParentColor(bool on) {
  if (on == fParentColor) return;
  fParentColor = on;
  if (on) setPalette(QPalette());  // inherit from the parent again
}

void TPicBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (ViewPaint) ViewPaint(painter);
  emit PicBoxOnPaint(painter);
}

void TPicBox::mousePressEvent(QMouseEvent* event) {
  fPressed = event->button() == Qt::LeftButton;
  if (ViewMouseDown) ViewMouseDown(event);
  emit PicBoxOnMouseDown(event);
}

void TPicBox::mouseMoveEvent(QMouseEvent* event) {
  if (ViewMouseMove) ViewMouseMove(event);
  emit PicBoxOnMouseMove(event);
}

void TPicBox::mouseReleaseEvent(QMouseEvent* event) {
  emit PicBoxOnMouseUp(event);
  if (ViewMouseUp) ViewMouseUp(event);
  if (fPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit PicBoxOnClick();
  fPressed = false;
}

void TPicBox::mouseDoubleClickEvent(QMouseEvent* event) {
  emit PicBoxOnDblClick();
  QWidget::mouseDoubleClickEvent(event);
}
