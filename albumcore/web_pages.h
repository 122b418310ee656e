// The pages of a web gallery: thumbnails in a table, each linked to its full
// picture, page-number links between pages. Every inserted text is
// HTML-escaped and every link URL-encoded; pages are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "engine/pg_types.h"

struct TGallerySettings {
  int thumbSize = 96;      // 32..256
  int maxSize = 2000;      // 40..2000
  int cols = 2;            // 1..100
  int rows = 3;            // 1..100
  bool showFrames = false;
  int quality = 80;        // 10..100
  bool autoSharpen = true;
  int sharpenAmount = 60;  // 40..80
  bool progressive = true;
  int captionOption = 0;   // 0 none, 1 file name, 2 caption
  std::string pageName = "myphotos.html";
  std::string title, header, footer;
  TRGB background = 0xFFFFFF;
  TRGB text = 0;
  bool useBackgroundImage = false;
  std::string backgroundImage;
};

struct TGalleryCell {
  std::string picture;  // the full picture's name in the output folder
  std::string caption;  // the entry's caption
};

// "RRGGBB" of a colour (red in the low byte).
std::string HexColour(TRGB colour);

// Page `page` (1-based) of `pages`, lines joined by CR LF: the cells of that
// page are cells[(page-1)*cols*rows ...].
std::string GalleryPage(const TGallerySettings& settings, const std::vector<TGalleryCell>& cells, int page,
                        int pages);
