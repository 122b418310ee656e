/*
 * Draws metafile records with Cairo onto an RGB24 surface that covers the picture rectangle given
 * to the constructor, then copies the result into a TPixelGraphic. The constructor translates the
 * context so that callers draw in picture coordinates. Fills, strokes, bitmaps and text build a
 * Cairo path through AddPath and set an operator and a source. Afterwards they put back the
 * operator, antialiasing or dash they changed, because one context serves every call. Charge first
 * charges each drawing against fBudget by its clipped bounding area, and once the budget runs out
 * later drawings are skipped. A canvas whose size was rejected has no context, and its drawing
 * calls return early.
 */
#include "cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "pixel_graphic.h"

// In sanitizer builds: Fontconfig and Cairo keep font patterns and faces
// in caches that the leak checker cannot reach from any root. They are the
// libraries' own and stay for the life of the process.
#if defined(__SANITIZE_ADDRESS__)
#define VISTAMO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VISTAMO_LEAK_CHECKED 1
#endif
#endif
#ifdef VISTAMO_LEAK_CHECKED
// The leak checker reads these patterns, one per line, and ignores leaks whose stacks pass through
// either library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }
#endif

namespace {

// Glyphs above this size are drawn as outlines: a glyph cache entry of a
// huge size would cost its whole bitmap.
constexpr double kLargeGlyph = 200;
// Upper bound of the font size in SelectFont; larger sizes are drawn at this size.
constexpr double kMaxTextSize = 1e5;

// Cairo takes channels from 0 to 1, so each 0..255 byte is divided by 255.
void SetColor(cairo_t* cr, TRGB c) {
  cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0);
}

// Maps the metafile's raster blends to Cairo operators. Xor and Invert both become difference,
// which turns each channel c into 255 - c under the white source that FillPath uses for Invert.
// Other blends draw over.
cairo_operator_t OperatorOf(TBlend blend) {
  switch (blend) {
    case TBlend::Or: return CAIRO_OPERATOR_LIGHTEN;
    case TBlend::And: return CAIRO_OPERATOR_MULTIPLY;
    case TBlend::Xor:
    case TBlend::Invert: return CAIRO_OPERATOR_DIFFERENCE;
    default: return CAIRO_OPERATOR_OVER;
  }
}

// An 8x8 hatch tile: lines in `color` on `bk` (transparent when not opaque).
cairo_surface_t* HatchTile(int hatch, TRGB color, TRGB bk, bool opaque) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  // Cairo requires a flush before its pixels are written directly and mark_dirty afterwards.
  cairo_surface_flush(s);
  auto* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // ARGB32 words are premultiplied: opaque colours carry alpha 0xFF, and the transparent
  // background is all zero.
  const std::uint32_t fg = 0xFF000000u | (RedOf(color) << 16) | (GreenOf(color) << 8) | BlueOf(color);
  const std::uint32_t bg = opaque ? 0xFF000000u | (RedOf(bk) << 16) | (GreenOf(bk) << 8) | BlueOf(bk) : 0;
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      bool on = false;
      switch (hatch) {
        // Lines lie on the tile's last row or column, or on its diagonals, so repeated tiles join
        // into continuous lines.
        case HS_HORIZONTAL: on = y == 7; break;
        case HS_VERTICAL: on = x == 7; break;
        case HS_FDIAGONAL: on = x == y; break;
        case HS_BDIAGONAL: on = x + y == 7; break;
        case HS_CROSS: on = x == 7 || y == 7; break;
        // Any other hatch value draws both diagonals.
        default: on = x == y || x + y == 7; break;
      }
      row[x] = on ? fg : bg;
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* BitmapSurface(const TBitmapData& b) {
  // Cairo does not write to a source surface; the cast only meets its signature.
  auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(b.argb.data()));
  // Wraps the bitmap's pixels without copying them, at exactly four bytes per pixel; the bitmap
  // must outlive the surface.
  return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, b.width, b.height, b.width * 4);
}

}  // namespace

TMetaCanvas::TMetaCanvas(int left, int top, int width, int height, TRGB background)
    : fLeft(left), fTop(top), fWidth(width), fHeight(height) {
  // A rejected size or a failed surface leaves fSurface and fCr null, and the drawing calls check
  // for that before use.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  fSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(fSurface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(fSurface);
    fSurface = nullptr;
    return;
  }
  fCr = cairo_create(fSurface);
  SetColor(fCr, background);
  cairo_paint(fCr);
  // From here on, picture point (left, top) lands on surface pixel (0, 0): with left 100, x 100
  // draws in column 0.
  cairo_translate(fCr, -left, -top);
}

TMetaCanvas::~TMetaCanvas() {
  if (fCr) cairo_destroy(fCr);
  if (fSurface) cairo_surface_destroy(fSurface);
}

bool TMetaCanvas::Charge(const TPath& path, double grow) {
  if (!fCr || fBudget < 0) return false;
  double l, t, r, b;
  if (!path.Bounds(l, t, r, b)) return false;
  l = std::max(l - grow, double(fLeft));
  t = std::max(t - grow, double(fTop));
  r = std::min(r + grow, double(fLeft + fWidth));
  b = std::min(b + grow, double(fTop + fHeight));
  // When the clipped area is empty, nothing is charged and nothing is drawn.
  if (!(r > l && b > t)) return false;  // also NaN
  // A fixed cost per call bounds the work of many tiny shapes as well.
  fBudget -= (r - l) * (b - t) + 64 + static_cast<double>(path.PointCount());
  return fBudget >= 0;
}

// Points are taken in order: one for each move or line, three for each curve and none for a close.
// The points must match the ops.
void TMetaCanvas::AddPath(const TPath& path) {
  cairo_new_path(fCr);
  const auto& pts = path.Points();
  std::size_t i = 0;
  for (TPathOp op : path.Ops()) {
    switch (op) {
      case TPathOp::Move: cairo_move_to(fCr, pts[i].x, pts[i].y); ++i; break;
      case TPathOp::Line: cairo_line_to(fCr, pts[i].x, pts[i].y); ++i; break;
      case TPathOp::Curve:
        cairo_curve_to(fCr, pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, pts[i + 2].x, pts[i + 2].y);
        i += 3;
        break;
      case TPathOp::Close: cairo_close_path(fCr); break;
    }
  }
}

void TMetaCanvas::SetClip(const std::vector<TClipStep>& clip) {
  if (!fCr) return;
  cairo_reset_clip(fCr);
  for (const TClipStep& step : clip) {
    AddPath(step.area);
    if (step.exclude) {
      // Under even-odd filling, adding a rectangle one pixel larger than the canvas turns the area
      // into everything outside it, so the clip excludes the area.
      cairo_rectangle(fCr, fLeft - 1, fTop - 1, fWidth + 2, fHeight + 2);
      cairo_set_fill_rule(fCr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      cairo_set_fill_rule(fCr, step.evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    }
    // Each step intersects with the clip built so far.
    cairo_clip(fCr);
  }
  cairo_new_path(fCr);
}

void TMetaCanvas::FillPath(const TPath& path, const TBrush& brush, bool winding, TRGB bkColor, bool opaqueBk,
                           TBlend blend) {
  // The path is charged one pixel wider than its bounds.
  if (brush.style == BS_NULL || !Charge(path, 1)) return;
  AddPath(path);
  // Filled areas have hard edges, as the platform draws them: smoothed
  // edges of neighbouring polygons would leave seams between them.
  cairo_set_antialias(fCr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(fCr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_operator(fCr, OperatorOf(blend));
  cairo_surface_t* tile = nullptr;
  if (brush.style == BS_HATCHED) {
    // A hatch tile puts bkColor behind its lines only when the background is opaque.
    tile = HatchTile(brush.hatch, brush.color, bkColor, opaqueBk);
  } else if ((brush.style == BS_PATTERN || brush.style == BS_DIBPATTERN || brush.style == BS_DIBPATTERNPT) &&
             brush.pattern && brush.pattern->width > 0) {
    // Pattern brushes need a bitmap with pixels; otherwise they fall through to a solid fill in
    // brush.color.
    tile = BitmapSurface(*brush.pattern);
  }
  if (tile) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    // Brush patterns are anchored at the picture's origin.
    cairo_matrix_t m;
    // The identity matrix maps user space straight to tile pixels, and the constructor's
    // translation makes user space picture coordinates.
    cairo_matrix_init_identity(&m);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(fCr, p);
    cairo_fill(fCr);
    cairo_pattern_destroy(p);
    cairo_surface_destroy(tile);
  } else {
    // Invert ignores the brush colour, because white under the difference operator flips every
    // channel.
    SetColor(fCr, blend == TBlend::Invert ? 0xFFFFFF : brush.color);
    cairo_fill(fCr);
  }
  // The operator and the antialiasing live in the shared context, so later drawings get the
  // defaults back.
  cairo_set_operator(fCr, CAIRO_OPERATOR_OVER);
  cairo_set_antialias(fCr, CAIRO_ANTIALIAS_DEFAULT);
}

void TMetaCanvas::StrokePath(const TPath& path, const TPen& pen, double width) {
  const int style = pen.style & PS_STYLE_MASK;
  if (style == PS_NULL) return;
  // A width that is not finite or is below 1 is drawn one unit wide.
  if (!std::isfinite(width) || width < 1) width = 1;
  // The bounds are widened by the full width, which covers half the line and its caps on each
  // side.
  if (!Charge(path, width)) return;
  AddPath(path);
  cairo_set_line_width(fCr, width);
  switch (pen.style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: cairo_set_line_cap(fCr, CAIRO_LINE_CAP_SQUARE); break;
    case PS_ENDCAP_FLAT: cairo_set_line_cap(fCr, CAIRO_LINE_CAP_BUTT); break;
    // The default cap is round only for lines wider than 1.5; thinner lines end flat.
    default: cairo_set_line_cap(fCr, width > 1.5 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT); break;
  }
  switch (pen.style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: cairo_set_line_join(fCr, CAIRO_LINE_JOIN_BEVEL); break;
    case PS_JOIN_MITER: cairo_set_line_join(fCr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(fCr, CAIRO_LINE_JOIN_ROUND); break;
  }
  // Dash lengths are counted in line widths: at width 3 the dash pattern becomes 54 on and 18 off.
  static const double kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};
  const double* dashes = nullptr;
  int n = 0;
  switch (style) {
    case PS_DASH: dashes = kDash, n = 2; break;
    case PS_DOT: dashes = kDot, n = 2; break;
    case PS_DASHDOT: dashes = kDashDot, n = 4; break;
    case PS_DASHDOTDOT: dashes = kDashDotDot, n = 6; break;
    default: break;
  }
  if (dashes) {
    double scaled[6];
    for (int i = 0; i < n; ++i) scaled[i] = dashes[i] * std::max(1.0, width);
    cairo_set_dash(fCr, scaled, n, 0);
  }
  SetColor(fCr, pen.color);
  cairo_stroke(fCr);
  // The dash stays in the context, so it is cleared for later strokes.
  cairo_set_dash(fCr, nullptr, 0, 0);
}

void TMetaCanvas::DrawBitmap(const TBitmapData& bitmap, double sx, double sy, double sw, double sh,
                             const TAffine& dest, TBlend blend) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || sw == 0 || sh == 0) return;
  TPath area;
  // The destination is the unit square mapped through `dest`, a parallelogram in picture
  // coordinates.
  area.MoveTo(dest.Apply({0, 0}));
  area.LineTo(dest.Apply({1, 0}));
  area.LineTo(dest.Apply({1, 1}));
  area.LineTo(dest.Apply({0, 1}));
  area.Close();
  // A zero determinant has no inverse, so a flattened bitmap is skipped.
  if (dest.Det() == 0 || !Charge(area, 1)) return;
  cairo_surface_t* s = BitmapSurface(bitmap);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
  // Device to unit square, then unit square to the source rectangle.
  const TAffine toSource = dest.Inverse().Then(TAffine{sw, 0, 0, sh, sx, sy});
  cairo_matrix_t m;
  cairo_matrix_init(&m, toSource.xx, toSource.yx, toSource.xy, toSource.yy, toSource.x0, toSource.y0);
  cairo_pattern_set_matrix(p, &m);
  // Pad repeats the edge pixels, so samples at the parallelogram's rim do not fade to transparent.
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  // Enlarged bitmaps keep their pixels sharp, as the platform draws them.
  const bool enlarged = std::fabs(dest.Det()) >= std::fabs(sw * sh);
  cairo_pattern_set_filter(p, enlarged ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  AddPath(area);
  cairo_set_operator(fCr, OperatorOf(blend));
  cairo_set_source(fCr, p);
  cairo_fill(fCr);
  cairo_set_operator(fCr, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(p);
  cairo_surface_destroy(s);
}

void TMetaCanvas::SelectFont(const TTextStyle& style) {
  // An empty face falls back to the generic sans-serif family, and weights of 600 and above are
  // bold.
  cairo_select_font_face(fCr, style.face.empty() ? "sans-serif" : style.face.c_str(),
                         style.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         style.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // A size or width scale that is not finite becomes 1 before clamping. The width scale stretches
  // only x.
  const double size = std::clamp(std::isfinite(style.size) ? style.size : 1.0, 0.01, kMaxTextSize);
  const double ws = std::clamp(std::isfinite(style.widthScale) ? style.widthScale : 1.0, 0.01, 100.0);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, size * ws, size);
  cairo_set_font_matrix(fCr, &m);
}

TTextMetrics TMetaCanvas::Metrics(const TTextStyle& style) {
  if (!fCr) return {};
  SelectFont(style);
  cairo_font_extents_t e;
  cairo_font_extents(fCr, &e);
  // Ascent and descent of the selected font at its scaled size.
  return {e.ascent, e.descent};
}

double TMetaCanvas::Advance(const TTextStyle& style, const std::string& utf8) {
  if (!fCr) return 0;
  SelectFont(style);
  cairo_text_extents_t e;
  cairo_text_extents(fCr, utf8.c_str(), &e);
  // The advance of the whole string, which is where the pen would move next.
  return e.x_advance;
}

void TMetaCanvas::ShowText(const TTextStyle& style, TPointD origin, const std::vector<std::string>& chars,
                           const std::vector<double>& offsets) {
  // Each character needs its own offset along the baseline.
  if (!fCr || chars.empty() || chars.size() != offsets.size()) return;
  SelectFont(style);
  cairo_font_extents_t fe;
  cairo_font_extents(fCr, &fe);
  // The length runs from the start of the baseline to the end of the last character.
  const double length = offsets.back() + Advance(style, chars.back());
  const double c = std::cos(style.angle), s = -std::sin(style.angle);  // y points down on the output
  TPath box;
  // at(along, up) turns a point given along the baseline and above it into output coordinates.
  const auto at = [&](double along, double up) { return TPointD{origin.x + c * along + s * up, origin.y + s * along - c * up}; };
  // The rotated box, reaching from the ascent above the baseline to the descent below it, is
  // charged without growing.
  box.MoveTo(at(0, fe.ascent));
  box.LineTo(at(length, fe.ascent));
  box.LineTo(at(length, -fe.descent));
  box.LineTo(at(0, -fe.descent));
  if (!Charge(box, 0)) return;
  // Sizes above kLargeGlyph are drawn as one filled outline path, and smaller ones through the
  // glyph cache.
  const bool outlines = style.size > kLargeGlyph;
  SetColor(fCr, style.color);
  cairo_save(fCr);
  cairo_translate(fCr, origin.x, origin.y);
  // The angle is negated because y points down, so the text turns counter-clockwise as seen.
  cairo_rotate(fCr, -style.angle);
  cairo_new_path(fCr);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    cairo_move_to(fCr, offsets[i], 0);
    // Outlines collect into a single path that is filled once below, while shown text is drawn
    // glyph by glyph.
    if (outlines)
      cairo_text_path(fCr, chars[i].c_str());
    else
      cairo_show_text(fCr, chars[i].c_str());
  }
  if (outlines) cairo_fill(fCr);
  // The line is a fourteenth of the size thick but at least 1: size 28 gives 2.
  const double line = std::max(1.0, style.size / 14);
  if (style.underline) {
    // The underline sits a third of the descent below the baseline and the strike-out a third of
    // the ascent above it, both in the rotated frame.
    cairo_rectangle(fCr, 0, fe.descent / 3, length, line);
    cairo_fill(fCr);
  }
  if (style.strikeOut) {
    cairo_rectangle(fCr, 0, -fe.ascent / 3, length, line);
    cairo_fill(fCr);
  }
  // Undoes the translation and the rotation for later calls.
  cairo_restore(fCr);
}

void TMetaCanvas::CopyInto(TPixelGraphic& graphic) const {
  if (!fSurface) return;
  // The flush lets pending drawing reach the pixel data read below.
  cairo_surface_flush(fSurface);
  const unsigned char* data = cairo_image_surface_get_data(fSurface);
  const int stride = cairo_image_surface_get_stride(fSurface);
  const bool trueColor = graphic.ColorResolution() == cr24Bit;
  const int bits = graphic.BitCount();
  // Paletted images: the nearest entry is looked up once per run of one colour.
  std::uint32_t lastColour = 0xFFFFFFFFu, lastIndex = 0;
  // The starting lastColour can never equal a masked 24-bit colour, so the first pixel always
  // looks up its index. Rows and columns outside the graphic are skipped.
  for (int y = 0; y < fHeight; ++y) {
    const int gy = fTop + y;
    if (gy < 0 || gy >= graphic.Height()) continue;
    const auto* src = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint8_t* row = graphic.ScanLine(gy);
    for (int x = 0; x < fWidth; ++x) {
      const int gx = fLeft + x;
      if (gx < 0 || gx >= graphic.Width()) continue;
      const std::uint32_t p = src[x];
      // RGB24 keeps blue in the low byte of each word, so the bytes are written blue, green, red.
      if (trueColor) {
        std::uint8_t* o = row + 3 * static_cast<std::ptrdiff_t>(gx);
        o[0] = static_cast<std::uint8_t>(p);
        o[1] = static_cast<std::uint8_t>(p >> 8);
        o[2] = static_cast<std::uint8_t>(p >> 16);
      } else {
        // The unused top byte is masked off before comparing.
        const std::uint32_t colour = p & 0xFFFFFF;
        if (colour != lastColour) {
          lastColour = colour;
          lastIndex = graphic.ColorToIndex(RGBOf((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
        }
        if (bits == 8) {
          row[gx] = static_cast<std::uint8_t>(lastIndex);
        } else if (bits == 4) {
          std::uint8_t& b = row[gx >> 1];
          b = (gx & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (lastIndex & 0x0F))
                       : static_cast<std::uint8_t>((b & 0x0F) | ((lastIndex & 0x0F) << 4));
        } else {
          // Any other bit count is written at one bit per pixel, with the leftmost pixel in the
          // top bit, from the index's lowest bit.
          const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (gx & 7));
          row[gx >> 3] = static_cast<std::uint8_t>(lastIndex & 1 ? row[gx >> 3] | mask : row[gx >> 3] & ~mask);
        }
      }
    }
  }
}
