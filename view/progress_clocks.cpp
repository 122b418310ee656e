/*
 * Places and draws the progress clocks. ProgressClockPositions picks top-left corners inside a
 * box, ProgressClockHands turns a step and a percent into hand end points, and DrawProgressClock
 * paints one 15-pixel dial with those hands; DrawProgressClocks chains the three.
 */
#include "view/progress_clocks.h"

#include <QPainter>
#include <cmath>

#include "view/view_layout.h"

std::vector<QPoint> ProgressClockPositions(const QRect& box, bool fiveClocks) {
  std::vector<QPoint> at;
  const int L = box.left(), T = box.top(), R = box.left() + box.width(), B = box.top() + box.height();
  // The middle corner is the box centre less 7, which centres the 15-pixel dial; a box of
  // 0,0,100,60 gives (43, 23).
  if (R - L > 20 && B - T > 20) at.emplace_back(L + (R - L) / 2 - 7, T + (B - T) / 2 - 7);
  if (fiveClocks && R - L >= 101 && B - T >= 101) {
    at.emplace_back(L + 5, T + 5);
    at.emplace_back(R - 20, T + 5);
    at.emplace_back(L + 5, B - 20);
    at.emplace_back(R - 20, B - 20);
  }
  return at;
}

TClockHands ProgressClockHands(const QPoint& topLeft, int step, int percent) {
  const Extended pi = 3.14159265358979323846264338327950288L;
  // Percent times 2π/100, so the minute hand makes one turn per 100 percent; 25 gives π/2, which
  // points right.
  const Extended a1 = percent * pi * 0.02L;
  // The hour hand advances a twelfth of a turn per step plus a twelfth of the minute angle; step 1
  // at 0 percent points straight up.
  const Extended a2 = ((step - 1) * 2 * pi + a1) / 12;
  TClockHands h;
  h.center = topLeft + QPoint(7, 7);
  // Screen y grows downward, so the cosine is negated to make angle 0 point up.
  h.hour = h.center + QPoint(int(RoundHalfEven(std::sin(a2) * 6)), -int(RoundHalfEven(std::cos(a2) * 6)));
  h.minute = h.center + QPoint(int(RoundHalfEven(std::sin(a1) * 7)), -int(RoundHalfEven(std::cos(a1) * 7)));
  return h;
}

void DrawProgressClock(QPainter& painter, const QPoint& topLeft, int step, int percent, const QColor& lineColor,
                       const QColor& backColor) {
  painter.save();
  painter.setPen(QPen(lineColor, 0));
  painter.setBrush(backColor);
  painter.drawEllipse(QRect(topLeft, QSize(15, 15)));
  const TClockHands hands = ProgressClockHands(topLeft, step, percent);
  painter.drawLine(hands.center, hands.hour);
  painter.drawLine(hands.center, hands.minute);
  painter.restore();
}

void DrawProgressClocks(QPainter& painter, const QRect& box, bool fiveClocks, int step, int percent,
                        const QColor& lineColor, const QColor& backColor) {
  for (const QPoint& at : ProgressClockPositions(box, fiveClocks))
    DrawProgressClock(painter, at, step, percent, lineColor, backColor);
}
