// Which window a message box belongs to, and keeping it in sight above that
// window. A box without a parent, or one under a stay-on-top window such as
// the editor, opens behind it and the program looks frozen.
#pragma once

class QWidget;

// The window a box asked for by `asker` takes as its parent: the asker's own
// window, else the active window (null when there is none).
QWidget* BoxParent(QWidget* asker);

// True when `widget`'s window, or a window it belongs to (a dialog of the
// editor), stays on top.
bool InStayOnTopWindow(const QWidget* widget);

// A box whose parent stays on top (or belongs to a window that does) stays
// on top too.
void KeepAboveParent(QWidget* box);
