// The browser's toolbar pictures, drawn in code.
#pragma once

#include <QIcon>
#include <QImage>

enum class TToolIcon {
  Previous, Next, Slideshow, Mover, Editor, Albums, Converter, Search, ThumbExplorer, ThumbCreator,
  BackgroundColor, AutoZoom, Copy
};

QIcon ToolbarIcon(TToolIcon which);

// The program's own picture (for the desktop's application list), `size`
// pixels square.
QImage ProgramIcon(int size);
