// Printed album pages: a grid of equal frames per page, each picture fitted
// into its frame inside a border, with its caption under it. Plain
// arithmetic in printer pixels; the print preview draws what it says.
#pragma once

#include <vector>

struct TFrameRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TFrameRect&) const = default;
};

struct TPageGeometry {
  double dpiX = 300, dpiY = 300;  // printer pixels per inch
  int pageWidth = 0, pageHeight = 0;  // physical page in printer pixels
  double marginLeft = 1, marginRight = 1, marginTop = 1, marginBottom = 1;  // inches
};

// Rounds to the nearest integer, halves to even.
int RoundEven(double value);

// The frames of one page, row by row (frame r * cols + c). Cols and rows are
// held to 1..6; a page too small for its margins gives empty frames.
std::vector<TFrameRect> ComputeFrames(const TPageGeometry& page, int cols, int rows);

// The rectangle a width x height picture takes in `frame` with `border`
// pixels around it: as wide as the frame allows, or as high when that is
// the tighter side, centred. Empty for an empty picture or a border that
// leaves no room.
TFrameRect PictureRect(const TFrameRect& frame, int width, int height, int border);

// The work image a picture is resampled into before it is drawn into `rect`:
// 150, 200 or 250 dots per inch for quality 0, 1, 2, at least 1 x 1.
struct TWorkSize {
  int width = 0, height = 0;
  bool operator==(const TWorkSize&) const = default;
};
TWorkSize WorkImageSize(const TFrameRect& rect, double dpiX, double dpiY, int quality);

// A frame's picture and its caption's line. The caption, `captionHeight`
// pixels high (0: none), goes `gap` pixels under the picture, and the two
// are centred together inside the border: the picture gives up the room
// the line needs, so they never overlap and the line stays inside the
// frame at any printer resolution. The line is as wide as the frame inside
// its border (the whole frame when the border leaves no width); without a
// caption the picture is PictureRect's.
struct TFramedEntry {
  TFrameRect picture;
  TFrameRect caption;
  bool operator==(const TFramedEntry&) const = default;
};
TFramedEntry LayoutFrame(const TFrameRect& frame, int width, int height, int border, int captionHeight, int gap);

// Pages an album of `entries` takes with `perPage` frames a page: an empty
// album still prints one page (carrying only its page number).
int AlbumPageCount(int entries, int perPage);
