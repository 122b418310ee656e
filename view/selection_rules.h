// The selection and mouse rules of the image view as plain functions: which
// drag a press starts, what a drag does to the selection, where the eight
// handles are, which cursor the picture shows and how a drag outside the view
// scrolls it.
//
// Selection bounds are QRect(left, top, width, height) in image pixels; they
// may reach outside the image. A frame is the selection in picture-box pixels,
// QRect(L, T, R - L, B - T) with right and bottom exclusive.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRegion>
#include <array>
#include <cstdint>

#include "view/view_types.h"

// The 5 x 5 handles around a frame (hit areas and drawn boxes alike), in the
// order top-left, top, top-right, left, right, bottom-left, bottom,
// bottom-right.
std::array<QRect, 8> SelectionHandles(const QRect& frame);
// The sizing state of the first handle that holds `p`; mdNone when none does.
TDragState HandleAt(const QRect& frame, const QPoint& p);
// Whether `p` lies in the frame (right and bottom exclusive).
bool InFrame(const QRect& frame, const QPoint& p);

// What the mouse is over, as the press and the cursor rules see it.
struct TPointerInput {
  TActionMode mode = amMoveImage;
  bool selection = false;       // a selection is shown
  bool inSelection = false;     // the point is in its frame (only with a selection)
  bool overflow = false;        // the picture is larger than the view and a bar scrolls it
  TDragState handle = mdNone;   // the handle under the point (HandleAt)
  TDragState drag = mdNone;     // the drag in progress
};

// The drag a left-button press starts; mdNone when the press does nothing.
TDragState PressState(const TPointerInput& in);

// Offsets of the pressed image pixel (ix, iy) from the selection edges that
// `state` drags: from the left and top for a move, from whichever edges a
// handle moves (the right and bottom edges measure from the width and height).
QPoint GrabOffset(TDragState state, int ix, int iy, const QRect& selection);

struct TDragInput {
  TDragState state = mdNone;
  QRect selection;          // bounds before the move
  int ix = 0, iy = 0;       // image pixel under the mouse
  QPoint grab;              // GrabOffset at the press
  QPoint anchor;            // image pixel where a new selection started
  int imageWidth = 0, imageHeight = 0;
};
// The bounds after a mouse move. A moved selection keeps at least one pixel on
// the image; a resized one never gets smaller than 1 x 1; states that do not
// touch the selection return it unchanged.
QRect DragSelection(const TDragInput& in);

// What to repaint around a frame when it changes: its four edges widened by
// `margin` on either side (8 reaches the handles).
QRegion FrameBands(const QRect& frame, int margin);

// One step of the drag auto-scroll along an axis: -5 when the mouse is before
// the client area and the bar can go back, 5 when it is past the client
// extent and the bar can go on, else 0.
int AutoScrollStep(int pos, int clientExtent, int value, int maximum);

enum TViewCursor : std::uint8_t {
  vcOwn,  // the picture box's own cursor
  vcOpenHand,
  vcClosedHand,
  vcCrossHair,
  vcMove,
  vcSizeNS,
  vcSizeWE,
  vcSizeNWSE,
  vcSizeNESW
};
// The cursor over the picture box; later rules override earlier ones.
TViewCursor PicBoxCursorFor(const TPointerInput& in);
