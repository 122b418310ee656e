// The geometry of the image view control as plain functions: where the
// picture box goes for each stretch rule, the auto size, centring, scroll
// bars, the tile grid and the maps between box and image coordinates.
#pragma once

#include <cstdint>

#include "engine/pg_types.h"
#include "view/view_types.h"

// Nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(Extended value);

// The largest picture-box side a widget can have; larger results are cut to it.
constexpr int kMaxPicBoxSide = 16777215;

struct TArrangeInput {
  int imageWidth = 0;
  int imageHeight = 0;
  int availWidth = 0;   // control size less the border on both sides
  int availHeight = 0;
  int hBar = 0;         // height of a horizontal scroll bar
  int vBar = 0;         // width of a vertical scroll bar
  TStretch stretch = sNeverKAR;
  Extended zoomFactor = 1.0L;
  bool center = false;
};

struct TArrangeResult {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  Extended scale = 1.0L;  // -1: stretched unevenly
  // Centring only: the axis that overflows (its scroll position is centred).
  bool hFlag = false;
  bool vFlag = false;
};

TArrangeResult ArrangeLayout(const TArrangeInput& in);

struct TScrollBars {
  bool horizontal = false;
  bool vertical = false;
};
// Which scroll bars a box reaching to (right, bottom) needs in the area.
TScrollBars ScrollBarsFor(int right, int bottom, int availWidth, int availHeight, int hBar, int vBar);

struct TAutoSizeInput {
  int imageWidth = 0;
  int imageHeight = 0;
  int border = 0;
  int hBar = 0;
  int vBar = 0;
  int maxWidth = 2147483647;
  int maxHeight = 2147483647;
  int minWidth = 0;
  int minHeight = 0;
};
struct TSize {
  int width = 0;
  int height = 0;
};
// The control size that shows the picture whole (or with scroll bars when the
// limits cut it).
TSize AutoSizeFor(const TAutoSizeInput& in);

// A picture fitted into a square of `side`, keeping its aspect ratio: the
// longer side becomes `side`, the other is rounded (halves to even). An
// empty picture gives 0 by 0.
TSize FitIntoSquare(int width, int height, int side);

// Tile rows (or columns) covering the client extent from a box at `pos` of
// size `tile`: first and last index, 0..0 when not tiling.
struct TTileRange {
  int first = 0;
  int last = 0;
};
TTileRange TileRange(int pos, int tile, int clientExtent);

// Box <-> image coordinates, in 64-bit arithmetic truncating toward zero.
int MapBoxToImage(int v, int imageExtent, int boxExtent);
int MapImageToBox(int v, int imageExtent, int boxExtent);
