/*
 * Picks the parent window for a box and walks up the parent chain to see whether it must stay on
 * top too.
 */
#include "platform/box_parent.h"

#include <QApplication>
#include <QWidget>

QWidget* BoxParent(QWidget* asker) {
  if (asker) return asker->window();
  return QApplication::activeWindow();
}

bool InStayOnTopWindow(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (widget->isWindow() && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return true;
  return false;
}

void KeepAboveParent(QWidget* box) {
  // A box with no parent is left unchanged.
  if (InStayOnTopWindow(box->parentWidget())) box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
