#include "platform/hour_glass.h"

#include <QCursor>
#include <QGuiApplication>

THourGlass::THourGlass() {
  if (!QGuiApplication::instance()) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  fActive = true;
}

THourGlass::~THourGlass() {
  if (fActive) QGuiApplication::restoreOverrideCursor();
}
