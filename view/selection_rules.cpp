/*
 * Pure rules for mouse work on the selection: handle and frame hit tests, the drag a press starts,
 * the bounds a drag produces, repaint bands, auto-scroll steps and cursors. PressState and
 * GrabOffset run at the press, and DragSelection then takes that state and grab on each move.
 * HandleAt maps handle index i to mdSizeTopLeft + i, so the handle order must follow the sizing
 * states of the enum.
 */
#include "view/selection_rules.h"

#include <algorithm>

namespace {

bool MovesLeftEdge(TDragState s) { return s == mdSizeTopLeft || s == mdSizeLeft || s == mdSizeBottomLeft; }
bool MovesRightEdge(TDragState s) { return s == mdSizeTopRight || s == mdSizeRight || s == mdSizeBottomRight; }
bool MovesTopEdge(TDragState s) { return s == mdSizeTopLeft || s == mdSizeTop || s == mdSizeTopRight; }
bool MovesBottomEdge(TDragState s) { return s == mdSizeBottomLeft || s == mdSizeBottom || s == mdSizeBottomRight; }

bool MovesSelection(TActionMode m) {
  return m == amMoveResizeCreateSelection || m == amMoveSelection || m == amMoveSelectionMoveImage;
}
bool CreatesSelection(TActionMode m) { return m == amMoveResizeCreateSelection || m == amCreateSelection; }

}  // namespace

std::array<QRect, 8> SelectionHandles(const QRect& frame) {
  const int L = frame.x(), T = frame.y(), R = frame.x() + frame.width(), B = frame.y() + frame.height();
  const int M = (L + R) / 2, C = (T + B) / 2;
  // Handles sit outside the frame, 3 pixels clear of each edge, with the middle ones centred on
  // the mid lines; a frame spanning 10..30 puts the left boxes at 2..6, the middle ones at 18..22
  // and the right ones at 33..37.
  const int left = L - 8, middle = M - 2, right = R + 3;
  const int top = T - 8, centre = C - 2, bottom = B + 3;
  return {QRect(left, top, 5, 5),      QRect(middle, top, 5, 5),    QRect(right, top, 5, 5),
          QRect(left, centre, 5, 5),   QRect(right, centre, 5, 5),  QRect(left, bottom, 5, 5),
          QRect(middle, bottom, 5, 5), QRect(right, bottom, 5, 5)};
}

TDragState HandleAt(const QRect& frame, const QPoint& p) {
  const std::array<QRect, 8> handles = SelectionHandles(frame);
  for (int i = 0; i < 8; ++i)
    if (handles[i].contains(p)) return static_cast<TDragState>(mdSizeTopLeft + i);
  return mdNone;
}

bool InFrame(const QRect& frame, const QPoint& p) {
  return p.x() >= frame.x() && p.x() < frame.x() + frame.width() && p.y() >= frame.y() &&
         p.y() < frame.y() + frame.height();
}

TDragState PressState(const TPointerInput& in) {
  const bool inSelection = in.selection && in.inSelection;
  // Moving the selection wins over panning, panning over handles, and handles over creating. A
  // handle counts only in the combined mode with a selection shown, when its state is
  // mdSizeTopLeft or later.
  if (MovesSelection(in.mode) && inSelection) return mdMoveSelection;
  // In the combined move mode a press outside the selection pans instead. Without overflow there
  // is no pan, so the press falls through to the later rules.
  const bool pans = in.mode == amMoveImage || (in.mode == amMoveSelectionMoveImage && !inSelection);
  if (pans && in.overflow) return mdPan;
  if (in.mode == amMoveResizeCreateSelection && in.selection && in.handle >= mdSizeTopLeft) return in.handle;
  if (CreatesSelection(in.mode)) return mdCreateSelection;
  return mdNone;
}

QPoint GrabOffset(TDragState state, int ix, int iy, const QRect& selection) {
  if (state == mdMoveSelection) return QPoint(ix - selection.x(), iy - selection.y());
  int gx = 0, gy = 0;
  if (MovesLeftEdge(state)) gx = ix - selection.x();
  // Right and bottom grabs measure from the width and height, so DragSelection gets the new width
  // as pixel minus grab. Selection x 10, width 20, pressed at ix 28 gives grab 8, and a move to ix
  // 40 gives width 32.
  if (MovesRightEdge(state)) gx = ix - selection.width();
  if (MovesTopEdge(state)) gy = iy - selection.y();
  if (MovesBottomEdge(state)) gy = iy - selection.height();
  return QPoint(gx, gy);
}

QRect DragSelection(const TDragInput& in) {
  const QRect& s = in.selection;
  switch (in.state) {
    case mdCreateSelection: {
      const int left = std::min(in.ix, in.anchor.x()), top = std::min(in.iy, in.anchor.y());
      // Both the anchor and the current pixel are included, so a press without a move gives a 1 x
      // 1 selection.
      return QRect(left, top, std::max(in.ix, in.anchor.x()) - left + 1, std::max(in.iy, in.anchor.y()) - top + 1);
    }
    case mdMoveSelection: {
      // Holding left in 1 - width .. imageWidth - 1 keeps at least one column on the image; width
      // 20 on a 100-wide image allows -19..99.
      const int left = std::min(std::max(in.ix - in.grab.x(), 1 - s.width()), in.imageWidth - 1);
      const int top = std::min(std::max(in.iy - in.grab.y(), 1 - s.height()), in.imageHeight - 1);
      return QRect(left, top, s.width(), s.height());
    }
    case mdNone:
    case mdPan:
      return s;
    default:
      break;
  }
  int left = s.x(), top = s.y(), width = s.width(), height = s.height();
  if (MovesLeftEdge(in.state)) {
    // The left edge stops one pixel before the right edge, and the width gains what left gives up,
    // so the right edge stays put.
    left = std::min(in.ix - in.grab.x(), s.x() + s.width() - 1);
    width = s.width() + s.x() - left;
  }
  if (MovesTopEdge(in.state)) {
    top = std::min(in.iy - in.grab.y(), s.y() + s.height() - 1);
    height = s.height() + s.y() - top;
  }
  if (MovesRightEdge(in.state)) width = std::max(in.ix - in.grab.x(), 1);
  if (MovesBottomEdge(in.state)) height = std::max(in.iy - in.grab.y(), 1);
  return QRect(left, top, width, height);
}

QRegion FrameBands(const QRect& frame, int margin) {
  const int L = frame.x(), T = frame.y(), R = frame.x() + frame.width(), B = frame.y() + frame.height();
  // The frame line runs one pixel outside the selection on the left and top
  // and on its last column and row on the right and bottom.
  QRegion bands(QRect(QPoint(L - 1 - margin, T - 1 - margin), QPoint(R + margin, B + margin)));
  const QRect inner(QPoint(L + margin, T + margin), QPoint(R - margin - 1, B - margin - 1));
  // When the margin reaches past the middle of the frame, inner is empty and the whole widened
  // rectangle is repainted.
  if (inner.isValid()) bands -= QRegion(inner);
  return bands;
}

int AutoScrollStep(int pos, int clientExtent, int value, int maximum) {
  if (pos < 0 && value > 0) return -5;
  if (pos >= clientExtent && value < maximum) return 5;
  return 0;
}

TViewCursor PicBoxCursorFor(const TPointerInput& in) {
  TViewCursor c = vcOwn;
  // Hands show only when the picture overflows; the create, move and sizing rules below override
  // them in turn.
  if ((in.mode == amMoveImage || in.mode == amMoveSelectionMoveImage) && in.overflow)
    c = in.drag == mdPan ? vcClosedHand : vcOpenHand;
  if (CreatesSelection(in.mode)) c = vcCrossHair;
  if (MovesSelection(in.mode) && in.selection && in.inSelection) c = vcMove;
  if (in.mode == amMoveResizeCreateSelection && in.selection) {
    switch (in.handle) {
      case mdSizeTop:
      case mdSizeBottom: c = vcSizeNS; break;
      case mdSizeLeft:
      case mdSizeRight: c = vcSizeWE; break;
      case mdSizeTopLeft:
      case mdSizeBottomRight: c = vcSizeNWSE; break;
      case mdSizeTopRight:
      case mdSizeBottomLeft: c = vcSizeNESW; break;
      default: break;
    }
  }
  return c;
}
