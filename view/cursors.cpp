/*
 * Builds the image view's four cursors from character drawings kept here as 32 x 32 string tables.
 * CursorArt and CursorHotSpot map a shape to its drawing and hot spot. PGCursor turns each drawing
 * into two one-bit bitmaps with BitsOf, one for the black pixels and one for the mask, and wraps
 * them in a QCursor. All four are built together on the first PGCursor call and kept in one heap
 * set that later calls share; a post routine deletes it when the application object goes away.
 */
#include "view/cursors.h"

#include <QBitmap>
#include <QCoreApplication>
#include <array>
#include <cstdint>

namespace {

// Open hand; hot spot (16, 12) in the palm.
const char* const kOpenHand[32] = {
    "                                ",
    "                                ",
    "                                ",
    "             XX XX              ",
    "            X..X..X             ",
    "          XXX..X..XXX           ",
    "         X..X..X..X..X          ",
    "         X..X..X..X..X          ",
    "         X..X..X..X..X          ",
    "     X   X..X..X..X..X          ",
    "   XX.X  X..X..X..X..X          ",
    "   X..X  X..X..X..X...XX        ",
    "    X..X X..X..X..X.....X       ",
    "    X...X...X..X..X.....X       ",
    "     X..................X       ",
    "     X..................X       ",
    "      X.................X       ",
    "      X.................X       ",
    "       X................X       ",
    "       X................X       ",
    "        X...............X       ",
    "        X...............X       ",
    "         X..............X       ",
    "         X..............X       ",
    "          X............X        ",
    "          XX..........XX        ",
    "            XXXXXXXXXX          ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// Closed hand; hot spot (16, 12).
const char* const kClosedHand[32] = {
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "              XX XX             ",
    "           XXX..X..XXX          ",
    "          X..X..X..X..X         ",
    "          X..X..X..X..X         ",
    "        X X..X..X..X..X         ",
    "       X.X.............X        ",
    "      X................X        ",
    "       X................X       ",
    "       X................X       ",
    "        X...............X       ",
    "        X...............X       ",
    "         X..............X       ",
    "         X..............X       ",
    "         X..............X       ",
    "         X..............X       ",
    "         X..............X       ",
    "          X............X        ",
    "          XX..........XX        ",
    "            XXXXXXXXXX          ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// Thin cross-hair of black and white dashes, open at its centre (15, 15).
const char* const kCrossHair[32] = {
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "                                ",
    "                                ",
    "XX..XX..XX..X     ..XX..XX..XX..",
    "                                ",
    "                                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
    "               X                ",
    "               X                ",
    "               .                ",
    "               .                ",
};

// Four-headed arrow; hot spot (16, 15) where the shafts cross.
const char* const kMove[32] = {
    "                                ",
    "                                ",
    "                .               ",
    "               .X.              ",
    "              .XXX.             ",
    "             .XXXXX.            ",
    "            ...XXX...           ",
    "               .X.              ",
    "               .X.              ",
    "               .X.              ",
    "               .X.              ",
    "       .       .X.       .      ",
    "      ..       .X.       ..     ",
    "     .X.       .X.       .X.    ",
    "    .XXX.......XXX.......XXX.   ",
    "   .XXXXXXXXXXXXXXXXXXXXXXXXX.  ",
    "    .XXX.......XXX.......XXX.   ",
    "     .X.       .X.       .X.    ",
    "      ..       .X.       ..     ",
    "       .       .X.       .      ",
    "               .X.              ",
    "               .X.              ",
    "               .X.              ",
    "               .X.              ",
    "            ...XXX...           ",
    "             .XXXXX.            ",
    "              .XXX.             ",
    "               .X.              ",
    "                .               ",
    "                                ",
    "                                ",
    "                                ",
};

// Both the width and the height of every drawing; BitsOf's byte layout and each table's 32 rows of
// 32 characters assume it.
constexpr int kSide = 32;

// One bit per pixel, least significant bit first, rows of four bytes: set
// where the drawing has one of the characters in `set`.
QBitmap BitsOf(const char* const* art, const char* set) {
  // Zero-initialised, so a pixel that matches no character of `set` keeps a clear bit.
  std::array<std::uint8_t, kSide * kSide / 8> bits{};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      for (const char* c = set; *c; ++c)
        if (art[y][x] == *c) bits[static_cast<std::size_t>(y * kSide / 8 + x / 8)] |= std::uint8_t(1u << (x % 8));
  // fromData reads the 128 bytes as 32 rows of 4 bytes, with the leftmost pixel of each byte in
  // its lowest bit, which matches the packing above.
  return QBitmap::fromData(QSize(kSide, kSide), bits.data(), QImage::Format_MonoLSB);
}

// Indexed by the numeric value of TPGCursorShape, so its four slots follow the enum's order.
struct TCursorSet {
  std::array<QCursor, 4> cursors;
};
// Null until the first PGCursor call, and null again once FreeCursors has run.
TCursorSet* gCursors = nullptr;

// Runs as a post routine during the application object's teardown; resetting the pointer lets a
// later PGCursor call build the set again.
void FreeCursors() {
  delete gCursors;
  gCursors = nullptr;
}

}  // namespace

// Move, and any value that is not one of the first three enumerators, falls through to the
// four-headed arrow.
const char* const* CursorArt(TPGCursorShape shape) {
  switch (shape) {
    case TPGCursorShape::OpenHand: return kOpenHand;
    case TPGCursorShape::ClosedHand: return kClosedHand;
    case TPGCursorShape::CrossHair: return kCrossHair;
    case TPGCursorShape::Move: break;
  }
  return kMove;
}

// The two hands share (16, 12); Move and every other value get (16, 15).
QPoint CursorHotSpot(TPGCursorShape shape) {
  switch (shape) {
    case TPGCursorShape::OpenHand:
    case TPGCursorShape::ClosedHand: return QPoint(16, 12);
    case TPGCursorShape::CrossHair: return QPoint(15, 15);
    case TPGCursorShape::Move: break;
  }
  return QPoint(16, 15);
}

// Returns a reference into the shared set, so it stays valid only until the application's post
// routines free that set.
const QCursor& PGCursor(TPGCursorShape shape) {
  if (!gCursors) {
    gCursors = new TCursorSet;
    // Converting 0..3 to shapes relies on the enum listing exactly four shapes in the order the
    // array is indexed.
    for (int i = 0; i < 4; ++i) {
      const auto s = static_cast<TPGCursorShape>(i);
      const char* const* art = CursorArt(s);
      const QPoint hot = CursorHotSpot(s);
      // Bitmap set: black; mask set: drawn (black or white).
      gCursors->cursors[static_cast<std::size_t>(i)] = QCursor(BitsOf(art, "X"), BitsOf(art, "X."), hot.x(), hot.y());
    }
    // Registered only once, when the set is first made.
    qAddPostRoutine(FreeCursors);
  }
  // Precondition: `shape` is one of the four enumerators, since its value indexes the four-slot
  // array directly.
  return gCursors->cursors[static_cast<std::size_t>(shape)];
}
