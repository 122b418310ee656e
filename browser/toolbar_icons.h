// The browser's toolbar pictures, drawn in code.
#pragma once

#include <QIcon>

enum class TToolIcon {
  Previous, Next, Slideshow, Mover, Editor, Albums, Converter, Search, ThumbExplorer, ThumbCreator,
  BackgroundColor, AutoZoom, Copy
};

QIcon ToolbarIcon(TToolIcon which);
