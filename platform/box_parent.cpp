#include "platform/box_parent.h"

#include <QApplication>
#include <QWidget>

QWidget* BoxParent(QWidget* asker) {
  if (asker) return asker->window();
  return QApplication::activeWindow();
}

void KeepAboveParent(QWidget* box) {
  const QWidget* parent = box->parentWidget();
  if (parent && parent->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
}
