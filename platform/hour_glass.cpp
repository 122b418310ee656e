/*
 * Sets Qt's override cursor to the wait cursor in the constructor and restores it in the
 * destructor only when this guard set it, so nested guards push and pop in pairs.
 */
#include "platform/hour_glass.h"

#include <QCursor>
#include <QGuiApplication>

THourGlass::THourGlass(bool show) {
  // Without an application object there is no cursor to change, so the guard stays inactive.
  if (!show || !QGuiApplication::instance()) return;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  fActive = true;
}

THourGlass::~THourGlass() {
  if (fActive) QGuiApplication::restoreOverrideCursor();
}
