// The clocks a view shows while its display copy is being built: the minute
// hand shows the percent of the current step, the hour hand the step.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <vector>

class QPainter;

struct TClockHands {
  QPoint center, hour, minute;
};

// Top-left corners of the clocks for a picture box: one in the middle of a
// box wider and higher than 20, four more in the corners with `fiveClocks`
// and a box of at least 101 x 101.
std::vector<QPoint> ProgressClockPositions(const QRect& box, bool fiveClocks);
// The hands of a clock at `topLeft`.
TClockHands ProgressClockHands(const QPoint& topLeft, int step, int percent);

// One clock: a 15 x 15 dial at `topLeft` with its two hands.
void DrawProgressClock(QPainter& painter, const QPoint& topLeft, int step, int percent, const QColor& lineColor,
                       const QColor& backColor);
void DrawProgressClocks(QPainter& painter, const QRect& box, bool fiveClocks, int step, int percent,
                        const QColor& lineColor, const QColor& backColor);
