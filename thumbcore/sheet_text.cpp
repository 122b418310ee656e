/*
 * Measures and draws sheet text through Cairo. A font is chosen by family, with its size converted
 * from points to pixels. Measurements come from a private 1 x 1 context that lives as long as the
 * drawer. Drawing copies the clipped box of the 24-bit picture into a Cairo image surface, renders
 * the text over it and copies the result back. Both contexts get the same font options, so widths
 * measured for layout match what is drawn.
 */
#include "thumbcore/sheet_text.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/pixel_graphic.h"

namespace {

// Grey antialiasing with slight hinting and whole-pixel advances: the same
// result on every screen, for the sheet is a picture, not a display.
void SetFontOptions(cairo_t* cr) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

}  // namespace

std::string InstalledSheetFamily(const std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return family;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // A null config means fontconfig's current one; the substitutions fill in what FcFontMatch needs
  // to pick the best installed font.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string found = family;
  FcChar8* name = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
    found = reinterpret_cast<const char*>(name);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return found;
}

// A point is 96 / 72 pixels, and adding half of 72 rounds to nearest: 8 points give 804 / 72 = 11
// pixels.
int FontPixels(int points) { return int((std::int64_t(points) * 96 + 36) / 72); }

TSheetTextDrawer::TSheetTextDrawer() {
  // The surface serves only as a target for measuring and is never read.
  fMeasureSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  fMeasure = cairo_create(fMeasureSurface);
  SetFontOptions(fMeasure);
}

TSheetTextDrawer::~TSheetTextDrawer() {
  cairo_destroy(fMeasure);
  cairo_surface_destroy(fMeasureSurface);
}

void TSheetTextDrawer::Select(cairo_t* cr, const TSheetFont& font) {
  cairo_select_font_face(cr, font.family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, FontPixels(font.points));
}

int TSheetTextDrawer::TextWidth(const TSheetFont& font, const std::string& utf8) {
  Select(fMeasure, font);
  cairo_text_extents_t extents;
  cairo_text_extents(fMeasure, utf8.c_str(), &extents);
  // The advance ignores ink that overhangs the start or the end, which is why the unclipped Draw
  // widens its box.
  return int(std::lround(extents.x_advance));
}

int TSheetTextDrawer::TextHeight(const TSheetFont& font) {
  Select(fMeasure, font);
  cairo_font_extents_t extents;
  cairo_font_extents(fMeasure, &extents);
  // Ascent and descent are rounded separately, as is the baseline offset in Draw.
  return int(std::lround(extents.ascent) + std::lround(extents.descent));
}

void TSheetTextDrawer::Draw(TPixelGraphic& picture, const TSheetFont& font, int x, int y, const std::string& utf8) {
  // Only the text's own box (with room for glyphs that overhang) goes
  // through Cairo, not the whole picture.
  const int em = FontPixels(font.points);
  // For 8 points the em is 11, so the box reaches 11 pixels left and right of the text and 5 above
  // and below it.
  Draw(picture, font, x, y, utf8, x - em, y - em / 2, x + TextWidth(font, utf8) + em, y + TextHeight(font) + em / 2);
}

void TSheetTextDrawer::Draw(TPixelGraphic& picture, const TSheetFont& font, int x, int y, const std::string& utf8,
                            int clipLeft, int clipTop, int clipRight, int clipBottom) {
  if (picture.Empty() || picture.ColorResolution() != cr24Bit || utf8.empty()) return;
  // The clip is first cut to the picture; an empty result draws nothing.
  const int left = std::max(clipLeft, 0), top = std::max(clipTop, 0);
  const int right = std::min(clipRight, picture.Width()), bottom = std::min(clipBottom, picture.Height());
  if (left >= right || top >= bottom) return;
  const int w = right - left, h = bottom - top;

  // The clipped part of the picture goes through a Cairo surface and back.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint8_t* data = cairo_image_surface_get_data(surface);
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* src = picture.ScanLine(top + row) + std::size_t(left) * 3;
    auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(row) * stride);
    for (int col = 0; col < w; ++col, src += 3)
      dst[col] = std::uint32_t(src[2]) << 16 | std::uint32_t(src[1]) << 8 | src[0];
  }
  // Cairo must be told of direct writes before it draws on the surface, and the surface is flushed
  // before its pixels are read back.
  cairo_surface_mark_dirty(surface);

  cairo_t* cr = cairo_create(surface);
  SetFontOptions(cr);
  Select(cr, font);
  cairo_font_extents_t extents;
  cairo_font_extents(cr, &extents);
  cairo_set_source_rgb(cr, RedOf(font.color) / 255.0, GreenOf(font.color) / 255.0, BlueOf(font.color) / 255.0);
  // Cairo places text by its baseline, so the line's top is moved down by the ascent, in surface
  // coordinates.
  cairo_move_to(cr, double(x - left), double(y - top) + std::lround(extents.ascent));
  cairo_show_text(cr, utf8.c_str());
  cairo_destroy(cr);
  cairo_surface_flush(surface);

  // The whole box is copied back. Pixels the text did not touch return with the values copied in,
  // so the text lands over what was there.
  for (int row = 0; row < h; ++row) {
    std::uint8_t* dst = picture.ScanLine(top + row) + std::size_t(left) * 3;
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::size_t(row) * stride);
    for (int col = 0; col < w; ++col, dst += 3) {
      const std::uint32_t p = src[col];
      dst[0] = std::uint8_t(p);
      dst[1] = std::uint8_t(p >> 8);
      dst[2] = std::uint8_t(p >> 16);
    }
  }
  cairo_surface_destroy(surface);
}
