// The view's selection: its properties, the animated frame and its painting.
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdint>

#include "view/pg_image.h"

// Only a real change repaints.
void TPGImage::SetActionMode(TActionMode v) {
  if (v == fActionMode) return;
  fActionMode = v;
  fPicBox->update();  // the handles come or go
}

void TPGImage::SetSelection(bool v) {
  if (v == fSelection) return;
  fSelection = v;
  if (v) {
    // The timer exists only while a selection is shown: it is made here and destroyed on switching
    // off, and every 50 ms it calls AntsTick.
    if (!fAntsTimer) {
      fAntsTimer = std::make_unique<QTimer>();
      fAntsTimer->setInterval(50);
      connect(fAntsTimer.get(), &QTimer::timeout, this, &TPGImage::AntsTick);
      fAntsTimer->start();
    }
  } else {
    fAntsTimer.reset();
  }
  fPicBox->update();
  emit OnSelectionChange();
}

void TPGImage::SetSelectionColor1(const QColor& c) {
  if (c == fSelectionColor1) return;
  fSelectionColor1 = c;
  // Cached brushes carry the old colour, so they are dropped and rebuilt on the next paint.
  fPatterns.Discard();
  fPicBox->update();
}

void TPGImage::SetSelectionColor2(const QColor& c) {
  if (c == fSelectionColor2) return;
  fSelectionColor2 = c;
  fPatterns.Discard();
  fPicBox->update();
}

void TPGImage::SetSelectionBounds(int left, int top, int width, int height) {
  if (left == fSelectionLeft && top == fSelectionTop && width == fSelectionWidth && height == fSelectionHeight) return;
  // The old bands are invalidated before the fields change and the new ones after, with the same
  // margin, so both where the frame was and where it goes get repainted.
  const int margin = SelectionMargin();
  if (fSelection) fPicBox->update(FrameBands(SelectionFrame(), margin));
  fSelectionLeft = left;
  fSelectionTop = top;
  fSelectionWidth = width;
  fSelectionHeight = height;
  if (fSelection) fPicBox->update(FrameBands(SelectionFrame(), margin));
  emit OnSelectionChange();
}

namespace {

// a + b held to the int range (bounds set from outside may be anything).
int SumInRange(int a, int b) { return int(std::clamp<std::int64_t>(std::int64_t(a) + b, INT_MIN, INT_MAX)); }

}  // namespace

QRect TPGImage::SelectionFrame() const {
  const int L = PixelGraphicToPicBoxX(fSelectionLeft), T = PixelGraphicToPicBoxY(fSelectionTop);
  // Right and bottom come from left + width and top + height, summed without int overflow before
  // mapping.
  const int R = PixelGraphicToPicBoxX(SumInRange(fSelectionLeft, fSelectionWidth));
  const int B = PixelGraphicToPicBoxY(SumInRange(fSelectionTop, fSelectionHeight));
  return QRect(L, T, R - L, B - T);
}

void TPGImage::AntsTick() {
  fAntsPhase = (fAntsPhase + 1) % 8;
  // The phase still advances while nothing is shown; only the repaint is skipped.
  if (!fSelection || fPicBox->visibleRegion().isEmpty()) return;
  fPicBox->update(FrameBands(SelectionFrame(), SelectionMargin()));
}

void TPGImage::PaintSelection(QPainter& painter) {
  if (!fSelection) return;
  const QRect frame = SelectionFrame();
  // Shifting the phase by the frame's left and top keeps the stripes fixed relative to the frame's
  // corner as it moves, since the brush tiles from the painter origin.
  const QBrush& brush = fPatterns.Brush(AntsPatternFor(fAntsPhase, frame), fSelectionColor1, fSelectionColor2);
  DrawSelectionFrame(painter, frame, fActionMode == amMoveResizeCreateSelection, brush);
}
