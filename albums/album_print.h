// An album printed in frames: a grid of equal frames per page, each picture
// fitted into its frame inside the border, optionally outlined and
// captioned, with "Page N" at the bottom right of every page. Draws on any
// QPrinter, the print preview's included.
#pragma once

#include <QPrinter>
#include <functional>
#include <string>
#include <vector>

#include "albumcore/album_file.h"

struct TAlbumPrintSettings {
  int cols = 2, rows = 3;
  int border = 100;        // printer pixels between frame edge and picture
  int captionOption = 0;   // 0 none, 1 file name, 2 caption
  int quality = 1;         // 0 good (fastest), 1 better, 2 best (slowest)
  bool printFrames = false;
  TAlbumFont font;         // the captions' font
};

struct TAlbumPrintResult {
  int pages = 0;
  std::vector<std::string> errors;  // "Can't load graphic file " + path, one per entry
  bool stopped = false;
};

// The page's margins in inches and the header and footer distances.
constexpr double kAlbumMarginInches = 1.0;

// Prints `entries` on `printer` (full page coordinates). `progress(done,
// total)` runs after each entry; returning false stops the printing after
// that page. An empty album prints one page carrying only its number.
TAlbumPrintResult PrintAlbum(QPrinter& printer, const std::vector<TAlbumEntry>& entries,
                             const TAlbumPrintSettings& settings,
                             const std::function<bool(int done, int total)>& progress = {});
