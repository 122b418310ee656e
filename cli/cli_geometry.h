// Size arguments of --resize and --thumbnail, in the forms image tools take:
//   800x600   fit within the box, keeping the aspect ratio
//   800x      width 800, x600: height 600 (the other side keeps the ratio)
//   800       the same as 800x
//   800x600!  exactly 800 x 600
//   50%       both sides scaled
//   ...>      (suffix) only shrink: a picture already inside the box stays
//   ...<      (suffix) only enlarge: a picture already covering the box stays
#pragma once

#include <string>

struct TCliGeometry {
  int width = 0;       // 0: not given
  int height = 0;      // 0: not given
  double percent = 0;  // > 0: scale by this percentage instead of a box
  bool exact = false;
  bool onlyShrink = false;
  bool onlyEnlarge = false;
};

// Raises TCliUsageError naming `option` for text in none of the forms.
TCliGeometry ParseCliGeometry(const std::string& option, const std::string& text);

// The size a picture of srcWidth x srcHeight gets; at least 1 x 1.
void CliTargetSize(const TCliGeometry& g, int srcWidth, int srcHeight, int& width, int& height);
