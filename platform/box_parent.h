// Which window a message box belongs to, and keeping it in sight above that
// window. A box without a parent, or one under a stay-on-top window such as
// the editor, opens behind it and the program looks frozen.
#pragma once

class QWidget;

// The window a box asked for by `asker` takes as its parent: the asker's own
// window, else the active window (null when there is none).
QWidget* BoxParent(QWidget* asker);

// A box whose parent stays on top stays on top too.
void KeepAboveParent(QWidget* box);
