// The four cursors of the image view: an open and a closed hand for panning,
// a thin dashed cross-hair for drawing a selection and a four-headed arrow
// for moving it. 32 x 32 monochrome bitmaps of our own, made once on first use
// and freed when the application ends.
#pragma once

#include <QCursor>
#include <QPoint>

enum class TPGCursorShape { OpenHand, ClosedHand, CrossHair, Move };

const QCursor& PGCursor(TPGCursorShape shape);

// The drawing behind a cursor: 32 rows of 32 characters, 'X' black, '.'
// white, ' ' transparent.
const char* const* CursorArt(TPGCursorShape shape);
QPoint CursorHotSpot(TPGCursorShape shape);
