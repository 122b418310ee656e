/*
 * Computes window rectangles that lie inside a screen's available area, and centres windows over
 * their owner or the screen.
 */
#include "platform/window_place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QRect KeepInside(const QRect& window, const QRect& area) {
  if (area.isEmpty()) return window;
  // The size is cut to the area first, so each clamp below has a lower bound no greater than its
  // upper bound.
  QRect r(window.topLeft(), window.size().boundedTo(area.size()));
  // right() is inclusive, hence the +1: for an area spanning 0 to 1919 and a window 800 wide at
  // 1500, the left edge is clamped to 1120.
  r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
  r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
  return r;
}

void PlaceOverOwner(QWidget* window, const QWidget* owner) {
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // An owner that is hidden counts as absent, so the window is centred on the screen's available
  // area.
  const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
  QRect wanted(QPoint(0, 0), window->size());
  wanted.moveCenter(over.center());
  window->setGeometry(KeepInside(wanted, area));
}
