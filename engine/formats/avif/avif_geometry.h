// The part of the coded picture that is shown (the 'clap' clean aperture)
// and its own rotation and mirror (the 'irot' and 'imir' properties),
// applied in that order.
#pragma once

#include <cstdint>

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

// The clean aperture as its box gives it: a width and height and the offset
// of its centre from the picture's centre, each a fraction.
struct TCleanAperture {
  std::uint32_t widthN = 0, widthD = 0, heightN = 0, heightD = 0;
  std::int32_t horizOffN = 0;
  std::uint32_t horizOffD = 0;
  std::int32_t vertOffN = 0;
  std::uint32_t vertOffD = 0;
};
struct TCropRect {
  std::uint32_t x = 0, y = 0, width = 0, height = 0;
};
// The rectangle of a width x height picture the aperture shows; false when
// it is not a whole-pixel rectangle inside the picture (the picture is then
// shown whole). Odd positions and sizes are allowed whatever the chroma
// subsampling: the rows are converted whole and cut afterwards.
bool CleanApertureRect(const TCleanAperture& clap, std::uint32_t width, std::uint32_t height, TCropRect& rect);
