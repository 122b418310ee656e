// The editor's decisions as plain functions: the zoom tool's steps, the
// resize dialog's proportions, the colour-count rule of the colour resolution
// dialog, reading the numbers the dialogs hand over and the undo caption.
#pragma once

#include <QString>

#include "engine/pg_types.h"

// "W X H" for the size panel.
QString SizeText(int width, int height);

// "Undo " + name while a snapshot is held, else "Undo".
QString UndoCaption(const QString& undoName, bool held);

// The zoom tool's next factor: the right button zooms out by 0.2 while the
// factor is above 0.3, any other zooms in by 0.2 while it is below 3.
Extended NextZoomFactor(Extended factor, bool rightButton);

// The scroll position that brings image coordinate `imagePos` to the middle
// of a view `viewSize` wide at `zoom`.
int ZoomScrollPosition(Extended zoom, int imagePos, int viewSize);

// The other side of a size with "Constrain Proportions": newSide x
// otherOld / sameOld, halves to even; 0 when sameOld is 0.
int ConstrainedSide(int newSide, int sameOld, int otherOld);

// "OK" of the colour resolution dialog: both trimmed counts are integers,
// 2..16 for 4 bit and 2..256 for 8 bit.
bool ColorCountsValid(const QString& count4, const QString& count8);

// The standard texts of a number that does not convert.
QString NotAnIntegerMessage(const QString& text);
QString NotAFloatMessage(const QString& text);

// Whole number of a dialog edit (blanks around it allowed); false with the
// conversion message in `error` otherwise.
bool ReadInteger(const QString& text, int* value, QString* error);
bool ReadFloat(const QString& text, double* value, QString* error);

// The clockwise angle the rotate dialog asks for.
Extended ClockwiseAngle(Extended entered, bool counterClockwise);

// Empty when a width x height 24-bit picture can be made, else why not.
QString ResizeRefusal(int width, int height);
