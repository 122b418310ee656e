// The sizes of the browser's panels as a plain rule: whatever was stored,
// the left panel and the tree stay inside the window and leave the image
// pane and the file list room.
#pragma once

#include <QSize>

struct TPanelSizes {
  int leftWidth = 0;
  int leftHeight = 0;
};

// `room` is the size the window will have (the screen's free area when it
// comes back maximised). The left panel takes at most three quarters of the
// width less the splitter, the tree three quarters of the height less the
// bars around it (kWindowBars); no size below 0.
inline constexpr int kWindowBars = 100;
TPanelSizes PanelSizesWithin(QSize room, int leftWidth, int leftHeight, int splitter);
