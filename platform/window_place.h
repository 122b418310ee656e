// Where a window goes on screen.
#pragma once

#include <QRect>

class QWidget;

// `window` moved (and, when it is larger, shrunk) so that it lies wholly
// inside `area`; an empty area leaves it as it is.
QRect KeepInside(const QRect& window, const QRect& area);

// Places a top-level `window` of its current size centred over `owner` (the
// screen when there is none) and inside the available area of that screen.
void PlaceOverOwner(QWidget* window, const QWidget* owner);
