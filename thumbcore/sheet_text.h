// Text on a contact sheet: a font asked for by family name (fontconfig
// substitutes what is installed), measured and drawn with Cairo straight
// onto the picture's pixels, so the window and vistamo-cli draw the same.
#pragma once

#include <string>

#include "engine/pg_types.h"

class TPixelGraphic;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The family a sheet's texts ask for unless told otherwise.
inline const std::string kSheetDefaultFamily = "Arial";

struct TSheetFont {
  std::string family = kSheetDefaultFamily;  // UTF-8
  int points = 8;
  TRGB color = 0;
};

// Em height in pixels of a size in points on a 96 dots-per-inch page,
// rounded as the desktop rounds a font height.
int FontPixels(int points);

// The installed family fontconfig draws for `family`: the family itself
// when installed, else its substitute ("Arial" may become "Liberation Sans");
// `family` when fontconfig finds none. A font list shows this name, so what
// it shows is what the sheet is drawn with.
std::string InstalledSheetFamily(const std::string& family);

class TSheetTextDrawer {
 public:
  TSheetTextDrawer();
  ~TSheetTextDrawer();
  TSheetTextDrawer(const TSheetTextDrawer&) = delete;
  TSheetTextDrawer& operator=(const TSheetTextDrawer&) = delete;

  // Advance width of the text in whole pixels.
  int TextWidth(const TSheetFont& font, const std::string& utf8);
  // Height of a line: ascent plus descent.
  int TextHeight(const TSheetFont& font);
  // Draws the text in the font's colour with its line's top-left at (x, y),
  // over what is there (no background), inside the rectangle [clipLeft,
  // clipRight) x [clipTop, clipBottom) and the picture. The picture is
  // 24-bit.
  void Draw(TPixelGraphic& picture, const TSheetFont& font, int x, int y, const std::string& utf8, int clipLeft,
            int clipTop, int clipRight, int clipBottom);
  // The same without a clip rectangle other than the picture.
  void Draw(TPixelGraphic& picture, const TSheetFont& font, int x, int y, const std::string& utf8);

 private:
  void Select(cairo_t* cr, const TSheetFont& font);

  cairo_surface_t* fMeasureSurface = nullptr;
  cairo_t* fMeasure = nullptr;
};
