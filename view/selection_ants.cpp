/*
 * Builds and caches the striped brushes of the marching-ants frame and outlines a frame and its
 * handles with one. AntsPatternFor picks a phase, Brush makes that 8 x 8 pattern once, and
 * DrawSelectionFrame paints with it.
 */
#include "view/selection_ants.h"

#include <QImage>
#include <QPainter>

#include "view/selection_rules.h"

namespace {

// A one-pixel outline just inside `r`, painted with `brush`.
void FrameRect(QPainter& painter, const QRect& r, const QBrush& brush) {
  if (r.width() <= 0 || r.height() <= 0) return;
  painter.fillRect(QRect(r.x(), r.y(), r.width(), 1), brush);
  painter.fillRect(QRect(r.x(), r.y() + r.height() - 1, r.width(), 1), brush);
  painter.fillRect(QRect(r.x(), r.y(), 1, r.height()), brush);
  painter.fillRect(QRect(r.x() + r.width() - 1, r.y(), 1, r.height()), brush);
}

}  // namespace

// Pixels where (x + y - phase) mod 8 falls in 4..7 take colour 2, which makes diagonal bands four
// wide; the added 8s keep negative sums in 0..7.
bool AntsStripe(int x, int y, int phase) { return ((x + y - phase + 8) % 8 + 8) % 8 > 3; }

int AntsPatternFor(int antsPhase, const QRect& frame) {
  return ((antsPhase + frame.x() + frame.y()) % 8 + 8) % 8;
}

const QBrush& TSelectionPatterns::Brush(int phase, const QColor& colour1, const QColor& colour2) {
  // Only phase mod 8 picks the slot, and a cached brush keeps the colours it was made with until
  // Discard.
  std::optional<QBrush>& slot = fBrushes[static_cast<std::size_t>(phase & 7)];
  if (!slot) {
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pattern.setPixel(x, y, (AntsStripe(x, y, phase & 7) ? colour2 : colour1).rgb());
    slot = QBrush(pattern);
  }
  return *slot;
}

void TSelectionPatterns::Discard() {
  for (auto& b : fBrushes) b.reset();
}

void DrawSelectionFrame(QPainter& painter, const QRect& frame, bool handles, const QBrush& brush) {
  FrameRect(painter, frame.adjusted(-1, -1, 1, 1), brush);
  if (!handles) return;
  for (const QRect& h : SelectionHandles(frame)) FrameRect(painter, h, brush);
}
