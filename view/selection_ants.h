// The animated selection frame: eight 8 x 8 patterns of diagonal stripes,
// four pixels of each colour, one pattern per phase; the frame and the
// handles are outlined with the brush of the current phase, so the stripes
// march as the phase advances.
#pragma once

#include <QBrush>
#include <QColor>
#include <QRect>
#include <array>
#include <optional>

class QPainter;

// Whether pixel (x, y) of the pattern for `phase` takes the second colour.
bool AntsStripe(int x, int y, int phase);
// The pattern a frame is drawn with: the ants phase shifted by the frame's
// left and top, taken non-negative modulo 8.
int AntsPatternFor(int antsPhase, const QRect& frame);

class TSelectionPatterns {
 public:
  // The brush of a pattern, made on first use in the current colours.
  const QBrush& Brush(int phase, const QColor& colour1, const QColor& colour2);
  // Drops the patterns (after a colour change).
  void Discard();

 private:
  std::array<std::optional<QBrush>, 8> fBrushes;
};

// Outlines the frame one pixel outside the selection (frame: right and bottom
// exclusive) and, with `handles`, the eight handle boxes, with `brush`.
void DrawSelectionFrame(QPainter& painter, const QRect& frame, bool handles, const QBrush& brush);
