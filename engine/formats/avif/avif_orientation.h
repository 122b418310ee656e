// The picture's own rotation and mirror (the 'irot' and 'imir' properties),
// applied in that order to the decoded (and cropped) picture.
#pragma once

enum class TAvifMirror { None, TopBottom, LeftRight };  // imir mode 0 and 1

struct TAvifOrientation {
  int quarterTurns = 0;  // anti-clockwise, 0..3
  TAvifMirror mirror = TAvifMirror::None;
};

struct TAvifPoint {
  int x = 0, y = 0;
};

// The shown size of a decoded width x height picture.
TAvifPoint OrientedSize(int width, int height, TAvifOrientation orientation);
// Where decoded pixel (x, y) of a width x height picture is shown.
TAvifPoint OrientedPosition(int x, int y, int width, int height, TAvifOrientation orientation);
