/*
 * Clamps both stored sizes between zero and a cap: for example, room 1000x700 with splitter 8 caps
 * the width at 744 and the height at 450.
 */
#include "browser/window_layout.h"

#include <algorithm>

TPanelSizes PanelSizesWithin(QSize room, int leftWidth, int leftHeight, int splitter) {
  const int widest = std::max(0, (room.width() - splitter) * 3 / 4);
  const int tallest = std::max(0, (room.height() - kWindowBars) * 3 / 4);
  return {std::clamp(leftWidth, 0, widest), std::clamp(leftHeight, 0, tallest)};
}
