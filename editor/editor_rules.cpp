/*
 * Turns the editor's zoom, resize, colour-count and number-input rules into plain functions with
 * no widgets, so dialogs and commands share one rule each.
 */
#include "editor/editor_rules.h"

#include <cmath>

#include "engine/pixel_graphic.h"
#include "view/view_layout.h"

QString SizeText(int width, int height) { return QStringLiteral("%1 X %2").arg(width).arg(height); }

QString UndoCaption(const QString& undoName, bool held) {
  return held ? QStringLiteral("Undo ") + undoName : QStringLiteral("Undo");
}

Extended NextZoomFactor(Extended factor, bool rightButton) {
  // Zooming out from 0.4 gives about 0.2. There the factor is no longer above 0.3, so further
  // right clicks leave it unchanged.
  if (rightButton) return factor > 0.3L ? factor - 0.2L : factor;
  return factor < 3.0L ? factor + 0.2L : factor;
}

int ZoomScrollPosition(Extended zoom, int imagePos, int viewSize) {
  // With zoom 2, imagePos 100 and viewSize 421, this gives 200 - 200 = 0.
  return static_cast<int>(std::trunc(zoom * imagePos)) - (viewSize - 21) / 2;
}

int ConstrainedSide(int newSide, int sameOld, int otherOld) {
  if (sameOld == 0) return 0;
  // 5 x 3 / 2 = 7.5 rounds to 8. 300 x 200 / 400 = 150 stays as it is.
  const std::int64_t r = RoundHalfEven(static_cast<Extended>(newSide) * otherOld / sameOld);
  // A result above the int range is clamped to INT32_MAX rather than wrapping.
  return r > INT32_MAX ? INT32_MAX : static_cast<int>(r);
}

namespace {
bool CountIn(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok && n >= low && n <= high;
}
}  // namespace

bool ColorCountsValid(const QString& count4, const QString& count8) {
  return CountIn(count4, 2, 16) && CountIn(count8, 2, 256);
}

QString NotAnIntegerMessage(const QString& text) {
  return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

QString NotAFloatMessage(const QString& text) {
  return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

// On failure *value is left untouched. The message quotes the text as entered, before trimming.
bool ReadInteger(const QString& text, int* value, QString* error) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  if (!ok) {
    if (error) *error = NotAnIntegerMessage(text);
    return false;
  }
  *value = n;
  return true;
}

bool ReadFloat(const QString& text, double* value, QString* error) {
  bool ok = false;
  const double x = text.trimmed().toDouble(&ok);
  // Text that converts to infinity or NaN is refused like text that does not convert.
  if (!ok || !std::isfinite(x)) {
    if (error) *error = NotAFloatMessage(text);
    return false;
  }
  *value = x;
  return true;
}

// 90 counter-clockwise becomes 270 clockwise.
Extended ClockwiseAngle(Extended entered, bool counterClockwise) {
  return counterClockwise ? 360.0L - entered : entered;
}

QString ResizeRefusal(int width, int height) {
  if (width <= 0 || height <= 0) return QStringLiteral("The new width and height must be at least 1 pixel");
  // RequireImageFits reports a picture too large for 24 bit by throwing. That throw becomes the
  // returned message.
  try {
    RequireImageFits(width, height, cr24Bit);
  } catch (const EPixelGraphic&) {
    return QStringLiteral("A picture of %1 x %2 pixels is too large").arg(width).arg(height);
  }
  return {};
}
