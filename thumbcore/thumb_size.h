// The sizes a picture takes in a thumbnail cell, as plain functions.
#pragma once

struct TThumbSize {
  int width = 0;
  int height = 0;
  bool operator==(const TThumbSize&) const = default;
};

// A picture in the explorer's cells and thumbnail files: one smaller than
// `size` in both directions keeps its own size; otherwise the longer side
// becomes `size` and the other follows the aspect ratio (truncated, at
// least 1). Landscape means height < width.
TThumbSize FitThumbnail(int width, int height, int size);

// A picture in a sheet cell: the longer side always becomes `size`, small
// pictures are enlarged too.
TThumbSize SheetPictureSize(int width, int height, int size);

// The largest of 1, 2, 4, 8 by which a width x height JPEG can be decoded
// smaller and still be at least targetWidth x targetHeight.
int LoadScaleDenominator(int width, int height, int targetWidth, int targetHeight);
