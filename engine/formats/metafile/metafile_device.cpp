/*
 * Plays metafile drawing calls onto a TMetaCanvas. fState holds the mapping, pen, brush, font,
 * clip steps and current point, and SaveDC/RestoreDC push and pop copies of it. Each logical point
 * is mapped to output pixels through L(), which caches world, then page, then frame; methods that
 * change the mapping or restore state must set fMappingDirty. Shapes are built as output-space
 * TPaths and passed to Draw. Between BeginPath and FillPath, StrokePath or SelectClipPath, they
 * are collected in fPath instead of painted. Clip steps reach the canvas lazily through Applyclip
 * whenever fClipDirty is set.
 */
#include "metafile_device.h"

#include <algorithm>
#include <cmath>

#include "dib.h"
#include "text_decode.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Length(TPointD v) { return std::hypot(v.x, v.y); }

// Ternary raster operation index: bits of the result for pattern P, source S
// and destination D (P=0xF0, S=0xCC, D=0xAA).
bool UsesSource(int op) { return ((op >> 2) & 0x33) != (op & 0x33); }
// Each test compares the result bits for operand = 1 with those for operand = 0. For 0xF0 the
// source halves both give 0x30, so no source is needed, while the pattern halves differ (0x0F
// against 0), so the pattern is used.
bool UsesPattern(int op) { return ((op >> 4) & 0x0F) != (op & 0x0F); }

// Rebuilds the path op by op, taking one point per Move or Line and three per Curve.
TPath Translated(const TPath& path, double dx, double dy) {
  TPath r;
  const auto& pts = path.Points();
  std::size_t i = 0;
  for (TPathOp op : path.Ops()) {
    switch (op) {
      case TPathOp::Move: r.MoveTo({pts[i].x + dx, pts[i].y + dy}); ++i; break;
      case TPathOp::Line: r.LineTo({pts[i].x + dx, pts[i].y + dy}); ++i; break;
      case TPathOp::Curve:
        r.CurveTo({pts[i].x + dx, pts[i].y + dy}, {pts[i + 1].x + dx, pts[i + 1].y + dy},
                  {pts[i + 2].x + dx, pts[i + 2].y + dy});
        i += 3;
        break;
      case TPathOp::Close: r.Close(); break;
    }
  }
  return r;
}

}  // namespace

// Reads the ternary operation from bits 16 to 23 of the code. Exact codes get their own kind and
// blend.
TRop DecodeRop(std::uint32_t rop) {
  const int op = static_cast<int>((rop >> 16) & 0xFF);
  switch (op) {
    case 0xCC: return {TRop::Source, TBlend::Copy};
    case 0xEE: return {TRop::Source, TBlend::Or};
    case 0x88: return {TRop::Source, TBlend::And};
    case 0x66: return {TRop::Source, TBlend::Xor};
    case 0x33: return {TRop::SourceInverted, TBlend::Copy};
    case 0xBB: return {TRop::SourceInverted, TBlend::Or};
    case 0x11: return {TRop::SourceInverted, TBlend::Copy};
    case 0xF0: return {TRop::Pattern, TBlend::Copy};
    case 0x5A: return {TRop::Pattern, TBlend::Xor};
    case 0x55: return {TRop::InvertDest, TBlend::Invert};
    case 0x00: return {TRop::Black, TBlend::Copy};
    case 0xFF: return {TRop::White, TBlend::Copy};
    case 0xAA: return {TRop::Nothing, TBlend::Copy};
    default: break;
  }
  // Any other code draws its source if it reads one, otherwise its pattern, otherwise nothing.
  if (UsesSource(op)) return {TRop::Source, TBlend::Copy};
  if (UsesPattern(op)) return {TRop::Pattern, TBlend::Copy};
  return {TRop::Nothing, TBlend::Copy};
}

TMetaDevice::TMetaDevice(TMetaCanvas& canvas, const TAffine& frame) : fCanvas(canvas), fFrame(frame) {}

// Points go through world, then page, then frame.
TAffine TMetaDevice::LogicalToOutput() const {
  return fState.world.Then(PageTransform(fState.page)).Then(fFrame);
}

// Recomputes only after something marked the mapping dirty; callers hold the returned reference
// while they draw.
const TAffine& TMetaDevice::L() {
  if (fMappingDirty) {
    fL = LogicalToOutput();
    fMappingDirty = false;
  }
  return fL;
}

double TMetaDevice::PenWidth() {
  if (fState.pen.width <= 0) return 1;
  // Scales by the square root of the determinant, the mean of the two axis scales. For example,
  // axis scales of 2 and 8 give sqrt(16) = 4, so a pen of width 3 draws 12 pixels wide. Widths of
  // zero or less draw one pixel.
  return fState.pen.width * std::sqrt(std::fabs(L().Det()));
}

void TMetaDevice::SaveDC() {
  // Saves beyond kMaxSaveDepth are dropped without notice.
  if (fSaved.size() < kMaxSaveDepth) fSaved.push_back(fState);
}

void TMetaDevice::RestoreDC(int n) {
  const std::int64_t size = static_cast<std::int64_t>(fSaved.size());
  // A positive n is a 1-based index of the saved state; a negative n counts back from the top.
  // With 3 saved states, n = -1 restores fSaved[2] and keeps 2, and n = 2 restores fSaved[1] and
  // keeps 1. Zero or an index out of range changes nothing.
  const std::int64_t target = n < 0 ? size + n : std::int64_t{n} - 1;
  if (n == 0 || target < 0 || target >= size) return;
  fState = fSaved[static_cast<std::size_t>(target)];
  fSaved.resize(static_cast<std::size_t>(target));
  // The restored state may hold another mapping and clip, so both caches must be rebuilt.
  fMappingDirty = true;
  fClipDirty = true;
}

// Sends the clip steps to the canvas only when they changed since the last send.
void TMetaDevice::Applyclip() {
  if (!fClipDirty) return;
  fCanvas.SetClip(fState.clip);
  fClipDirty = false;
}

void TMetaDevice::Draw(const TPath& path, bool fill, bool stroke) {
  if (path.Empty()) return;
  // Inside a path bracket the shape is only collected, and it is dropped whole when PathFull
  // reports no room.
  if (fPathOpen) {
    if (!PathFull(path.PointCount())) fPath.Append(path);
    return;
  }
  Applyclip();
  if (fill) fCanvas.FillPath(path, fState.brush, fState.polyFillMode == WINDING, fState.bkColor, fState.bkMode == OPAQUE);
  if (stroke) fCanvas.StrokePath(path, fState.pen, PenWidth());
}

// ------------------------------------------------------------------- lines

void TMetaDevice::MoveTo(TPointD p) {
  fState.current = p;
  // The current point moves even when the path has no room left.
  if (fPathOpen && !PathFull(1)) fPath.MoveTo(Out(p));
}

void TMetaDevice::LineTo(TPointD p) {
  if (fPathOpen) {
    if (!PathFull(2)) {
      // A collected path that is still empty begins at the current point.
      if (fPath.Empty()) fPath.MoveTo(Out(fState.current));
      fPath.LineTo(Out(p));
    }
  } else {
    TPath path;
    path.MoveTo(Out(fState.current));
    path.LineTo(Out(p));
    Draw(path, false, true);
  }
  fState.current = p;
}

void TMetaDevice::Polyline(const std::vector<TPointD>& points) {
  if (points.size() < 2) return;
  TPath path;
  path.MoveTo(Out(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(Out(points[i]));
  Draw(path, false, true);
}

void TMetaDevice::PolylineTo(const std::vector<TPointD>& points) {
  if (points.empty()) return;
  std::vector<TPointD> all;
  all.reserve(points.size() + 1);
  // Prepends the current point, so the first segment runs from it to points[0].
  all.push_back(fState.current);
  all.insert(all.end(), points.begin(), points.end());
  if (fPathOpen) {
    if (!PathFull(all.size())) {
      if (fPath.Empty()) fPath.MoveTo(Out(all[0]));
      for (std::size_t i = 1; i < all.size(); ++i) fPath.LineTo(Out(all[i]));
    }
  } else {
    Polyline(all);
  }
  fState.current = points.back();
}

void TMetaDevice::PolyBezier(const std::vector<TPointD>& points) {
  if (points.size() < 4) return;
  TPath path;
  path.MoveTo(Out(points[0]));
  // Needs 1 + 3n points; leftovers that do not make a full curve are ignored, so 6 points draw one
  // curve.
  for (std::size_t i = 1; i + 2 < points.size(); i += 3) path.CurveTo(Out(points[i]), Out(points[i + 1]), Out(points[i + 2]));
  Draw(path, false, true);
}

void TMetaDevice::PolyBezierTo(const std::vector<TPointD>& points) {
  if (points.size() < 3) return;
  // Inside a path bracket the curves continue the open figure.
  TPath local;
  TPath& path = fPathOpen ? fPath : local;
  // The +1 counts the start point that may be added below.
  if (fPathOpen && PathFull(points.size() + 1)) return;
  if (path.Empty()) path.MoveTo(Out(fState.current));
  for (std::size_t i = 0; i + 2 < points.size(); i += 3) path.CurveTo(Out(points[i]), Out(points[i + 1]), Out(points[i + 2]));
  if (!fPathOpen) Draw(local, false, true);
  // Ends on the last point of the last full curve. With 7 points this is points[5].
  fState.current = points[(points.size() / 3) * 3 - 1];
}

void TMetaDevice::PolyDraw(const std::vector<TPointD>& points, const std::vector<std::uint8_t>& types) {
  constexpr std::uint8_t PT_CLOSEFIGURE = 1, PT_LINETO = 2, PT_BEZIERTO = 4, PT_MOVETO = 6;
  TPath path;
  path.MoveTo(Out(fState.current));
  for (std::size_t i = 0; i < points.size() && i < types.size(); ++i) {
    // The close flag is masked off to find the kind, and a kind that matches none of these adds
    // nothing. A Bezier entry takes three points, and without three left it adds nothing.
    const std::uint8_t t = types[i] & ~PT_CLOSEFIGURE;
    if (t == PT_MOVETO) {
      path.MoveTo(Out(points[i]));
    } else if (t == PT_LINETO) {
      path.LineTo(Out(points[i]));
    } else if (t == PT_BEZIERTO && i + 2 < points.size()) {
      path.CurveTo(Out(points[i]), Out(points[i + 1]), Out(points[i + 2]));
      i += 2;
    }
    // After a Bezier, i points at its third point, so that point's type supplies the close flag.
    if (i < types.size() && (types[i] & PT_CLOSEFIGURE)) path.Close();
    // Tracks the last point consumed; this only runs when points is not empty.
    fState.current = points[std::min(i, points.size() - 1)];
  }
  Draw(path, false, true);
}

// ------------------------------------------------------------------ shapes

void TMetaDevice::Polygon(const std::vector<TPointD>& points) {
  if (points.size() < 2) return;
  TPath path;
  path.MoveTo(Out(points[0]));
  for (std::size_t i = 1; i < points.size(); ++i) path.LineTo(Out(points[i]));
  path.Close();
  Draw(path, true, true);
}

// All polygons share one path, so the fill rule decides the overlaps between them. Polygons with
// fewer than 2 points are skipped.
void TMetaDevice::PolyPolygon(const std::vector<std::vector<TPointD>>& polygons) {
  TPath path;
  for (const auto& poly : polygons) {
    if (poly.size() < 2) continue;
    path.MoveTo(Out(poly[0]));
    for (std::size_t i = 1; i < poly.size(); ++i) path.LineTo(Out(poly[i]));
    path.Close();
  }
  Draw(path, true, true);
}

void TMetaDevice::PolyPolyline(const std::vector<std::vector<TPointD>>& lines) {
  TPath path;
  for (const auto& line : lines) {
    if (line.size() < 2) continue;
    path.MoveTo(Out(line[0]));
    for (std::size_t i = 1; i < line.size(); ++i) path.LineTo(Out(line[i]));
  }
  Draw(path, false, true);
}

// Maps each corner on its own, so under a rotating world transform the rectangle becomes a
// parallelogram.
TPath TMetaDevice::RectPath(double l, double t, double r, double b) {
  TPath path;
  path.MoveTo(Out({l, t}));
  path.LineTo(Out({r, t}));
  path.LineTo(Out({r, b}));
  path.LineTo(Out({l, b}));
  path.Close();
  return path;
}

void TMetaDevice::Rectangle(double l, double t, double r, double b) { Draw(RectPath(l, t, r, b), true, true); }

void TMetaDevice::RoundRect(double l, double t, double r, double b, double w, double h) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // The radii are half the corner ellipse's size, capped at half the box. For the box 0..100 by
  // 0..50 with w = 20 and h = 10, rx = 10 and ry = 5.
  const double rx = std::min(std::fabs(w) / 2, (r - l) / 2), ry = std::min(std::fabs(h) / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    Rectangle(l, t, r, b);
    return;
  }
  const TAffine& m = L();
  TPath path;
  // Starts on the top edge just after the top-left corner. Each corner arc below turns clockwise
  // by a quarter (a negative sweep), and the joining lines from AppendArc draw the straight sides.
  path.MoveTo(Out({l + rx, t}));
  AppendArc(path, m, r - 2 * rx, t, r, t + 2 * ry, kPi / 2, -kPi / 2, false);
  AppendArc(path, m, r - 2 * rx, b - 2 * ry, r, b, 0, -kPi / 2, false);
  AppendArc(path, m, l, b - 2 * ry, l + 2 * rx, b, -kPi / 2, -kPi / 2, false);
  AppendArc(path, m, l, t, l + 2 * rx, t + 2 * ry, kPi, -kPi / 2, false);
  path.Close();
  Draw(path, true, true);
}

void TMetaDevice::Ellipse(double l, double t, double r, double b) {
  TPath path;
  AppendEllipse(path, L(), l, t, r, b);
  Draw(path, true, true);
}

void TMetaDevice::Arc(TArcKind kind, double l, double t, double r, double b, TPointD start, TPointD end) {
  const double a1 = EllipseAngle(l, t, r, b, start.x, start.y);
  const double a2 = EllipseAngle(l, t, r, b, end.x, end.y);
  // Arcs run counterclockwise as seen on the output unless the direction is
  // set to clockwise; a mapping that mirrors the picture turns the
  // logical direction around.
  const bool mirrored = L().Det() > 0 ? false : true;
  // A positive determinant keeps the picture's orientation; zero or negative counts as mirrored,
  // as with the y-up fixed modes.
  const bool clockwise = fState.clockwise != mirrored;
  // The sweep is pushed to a nonzero value in the chosen direction. Equal angles give a full
  // ellipse, and counterclockwise from pi/2 to 0 gives -pi/2 + 2pi = 3pi/2.
  double sweep = a2 - a1;
  if (!clockwise) {
    while (sweep <= 1e-9) sweep += 2 * kPi;
  } else {
    while (sweep >= -1e-9) sweep -= 2 * kPi;
  }
  const TAffine& m = L();
  TPath path;
  switch (kind) {
    case akArc:
      AppendArc(path, m, l, t, r, b, a1, sweep, true);
      Draw(path, false, true);
      break;
    case akArcTo: {
      // ArcTo joins the arc to the current point with a line, either inside the open path or in a
      // path of its own.
      TPath& target = fPathOpen ? fPath : path;
      if (!fPathOpen || !PathFull(16)) {
        if (target.Empty()) target.MoveTo(Out(fState.current));
        AppendArc(target, m, l, t, r, b, a1, sweep, false);
      }
      if (!fPathOpen) Draw(path, false, true);
      // The new current point is the arc's end, computed in logical units on the box's ellipse.
      const double cx = (l + r) / 2, cy = (t + b) / 2;
      const double end = a1 + sweep;
      fState.current = {cx + std::fabs(r - l) / 2 * std::cos(end), cy - std::fabs(b - t) / 2 * std::sin(end)};
      break;
    }
    case akChord:
      AppendArc(path, m, l, t, r, b, a1, sweep, true);
      path.Close();
      Draw(path, true, true);
      break;
    case akPie:
      // A pie goes from the centre to the arc's start and closes back to the centre; a chord
      // closes straight from the arc's end to its start.
      path.MoveTo(Out({(l + r) / 2, (t + b) / 2}));
      AppendArc(path, m, l, t, r, b, a1, sweep, false);
      path.Close();
      Draw(path, true, true);
      break;
  }
}

void TMetaDevice::SetPixel(TPointD p, TRGB color) {
  if (fPathOpen) return;
  const TPointD o = Out(p);
  TPath path;
  // Fills the output pixel square that contains the mapped point, using the nonzero rule and no
  // background. It is ignored inside a path bracket.
  const double x = std::floor(o.x), y = std::floor(o.y);
  path.MoveTo({x, y});
  path.LineTo({x + 1, y});
  path.LineTo({x + 1, y + 1});
  path.LineTo({x, y + 1});
  path.Close();
  Applyclip();
  TBrush solid;
  solid.color = color;
  fCanvas.FillPath(path, solid, true, 0, false);
}

// -------------------------------------------------------------------- text

double TMetaDevice::DeviceFontHeight(double& scaleAlong) {
  // scaleAlong is the output length of one logical x unit; the height is scaled by the length of
  // one logical y unit.
  const TAffine& m = L();
  scaleAlong = Length(m.ApplyLinear({1, 0}));
  const double scaleUp = Length(m.ApplyLinear({0, 1}));
  return std::fabs(fState.font.height) * scaleUp;
}

void TMetaDevice::Text(const TTextCall& call) {
  if (fPathOpen || call.chars.empty()) return;
  const TAffine& m = L();
  const TFont& f = fState.font;
  TTextStyle style;
  // Symbol-set text was turned into Unicode; a symbol-encoded font on this
  // system might not map those code points.
  style.face = f.charset == SYMBOL_CHARSET ? "serif" : f.face;
  style.weight = f.weight;
  style.italic = f.italic;
  style.underline = f.underline;
  style.strikeOut = f.strikeOut;
  style.color = fState.textColor;
  style.size = 1;

  double scaleAlong = 1;
  const double height = DeviceFontHeight(scaleAlong);
  // A zero height falls back to 12 reference pixels scaled by the frame. A negative height is used
  // as the size itself.
  if (f.height == 0) {
    style.size = 12 * Length(fFrame.ApplyLinear({0, 1}));
  } else if (f.height < 0) {
    style.size = height;
  } else {
    // A positive height is the character cell: ascent plus descent,
    // measured at a size where the font's metrics are not rounded away.
    constexpr double kMeasureSize = 256;
    style.size = kMeasureSize;
    const TTextMetrics cell = fCanvas.Metrics(style);
    // For example, a 30-pixel cell measured at 256 with ascent plus descent of 300 gives a size of
    // 25.6.
    style.size = cell.ascent + cell.descent > 0 ? height * kMeasureSize / (cell.ascent + cell.descent) : height;
  }
  // The negated test also refuses NaN.
  if (!(style.size > 0.05) || !std::isfinite(style.size)) return;
  // Without a width of its own the font stretches with the mapping.
  const double scaleUp = Length(m.ApplyLinear({0, 1}));
  // With anisotropic mapping the glyphs stretch by the axis ratio, so x twice y gives 2. The ratio
  // is clamped to between 0.1 and 10.
  if (scaleUp > 0) style.widthScale = std::clamp(scaleAlong / scaleUp, 0.1, 10.0);
  if (f.width != 0) {
    style.widthScale = 1;
    static const std::string kSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The average advance of the sample letters at the natural width sets the stretch. For
    // example, a width of 10 at scaleAlong 1 over an average of 8 gives 1.25.
    const double average = fCanvas.Advance(style, kSample) / kSample.size();
    if (average > 0) style.widthScale = std::clamp(std::fabs(f.width) * scaleAlong / average, 0.1, 10.0);
  }
  // A world transform turns the text with it; the mirroring of a map mode
  // does not turn it upside down.
  double base = 0;
  // Only off-diagonal terms count as rotation, so a map mode that flips y alone keeps the angle at
  // 0.
  if (m.yx != 0 || m.xy != 0) {
    const TPointD ux = m.ApplyLinear({1, 0});
    base = std::atan2(-ux.y, ux.x);
  }
  // Escapement is in tenths of a degree, so 900 adds pi/2.
  style.angle = base + f.escapement * kPi / 1800;

  std::vector<double> offsets;
  offsets.reserve(call.chars.size());
  double pos = 0;
  const double extra = fState.charExtra * scaleAlong;
  for (std::size_t i = 0; i < call.chars.size(); ++i) {
    offsets.push_back(pos);
    // Explicit spacing is in logical units and is scaled along the baseline; without it the canvas
    // advance plus charExtra is used.
    if (i < call.dx.size())
      pos += call.dx[i] * scaleAlong;
    else
      pos += fCanvas.Advance(style, call.chars[i]) + extra;
  }
  const double width = pos;
  const TTextMetrics metrics = fCanvas.Metrics(style);

  const bool updateCP = fState.textAlign & TA_UPDATECP;
  const TPointD ref = Out(updateCP ? fState.current : call.reference);
  double along = 0, down = 0;
  // Right alignment moves the start back by the full width and centre alignment by half. The
  // default keeps the reference at the left end.
  switch (fState.textAlign & TA_HORZ_MASK) {
    case TA_RIGHT: along = -width; break;
    case TA_CENTER: along = -width / 2; break;
    default: break;
  }
  // Baseline alignment keeps the reference on the baseline, bottom moves the baseline up by the
  // descent, and top (the default) moves it down by the ascent.
  switch (fState.textAlign & TA_VERT_MASK) {
    case TA_BASELINE: break;
    case TA_BOTTOM: down = -metrics.descent; break;
    default: down = metrics.ascent; break;
  }
  // dir runs along the baseline in y-down output; downDir is perpendicular to it, pointing below
  // the text.
  const double c = std::cos(style.angle), s = std::sin(style.angle);
  const TPointD dir{c, -s}, downDir{s, c};
  const TPointD origin{ref.x + dir.x * along + downDir.x * down, ref.y + dir.y * along + downDir.y * down};

  Applyclip();
  TBrush bk;
  bk.color = fState.bkColor;
  // The opaque rectangle is given in logical units and is filled even when bkMode is transparent.
  if ((call.options & ETO_OPAQUE) && call.hasRect)
    fCanvas.FillPath(RectPath(call.rect[0], call.rect[1], call.rect[2], call.rect[3]), bk, true, 0, false);
  const bool clipped = (call.options & ETO_CLIPPED) && call.hasRect;
  // ETO_CLIPPED adds a temporary step and sends it to the canvas directly. The step is removed
  // after drawing and the previous clip is sent again.
  if (clipped) {
    fState.clip.push_back(TClipStep{false, false, RectPath(call.rect[0], call.rect[1], call.rect[2], call.rect[3])});
    fCanvas.SetClip(fState.clip);
  }
  // An opaque background covers the text's run from the ascent above the baseline to the descent
  // below it.
  if (fState.bkMode == OPAQUE) {
    TPath box;
    const auto at = [&](double a, double up) {
      return TPointD{origin.x + dir.x * a - downDir.x * up, origin.y + dir.y * a - downDir.y * up};
    };
    box.MoveTo(at(0, metrics.ascent));
    box.LineTo(at(width, metrics.ascent));
    box.LineTo(at(width, -metrics.descent));
    box.LineTo(at(0, -metrics.descent));
    box.Close();
    fCanvas.FillPath(box, bk, true, 0, false);
  }
  fCanvas.ShowText(style, origin, call.chars, offsets);
  if (clipped) {
    fState.clip.pop_back();
    fCanvas.SetClip(fState.clip);
  }
  if (updateCP) {
    // Moves to the far end of the text relative to the reference, then back into logical units.
    // Right alignment leaves the point in place, left alignment advances it by the width and
    // centre alignment by half the width.
    const TPointD next{ref.x + dir.x * (width + along), ref.y + dir.y * (width + along)};
    fState.current = m.Inverse().Apply(next);
  }
}

// ----------------------------------------------------------------- bitmaps

void TMetaDevice::Bitmap(const TBitmapData* bitmap, double x, double y, double w, double h, double sx, double sy,
                         double sw, double sh, std::uint32_t rop) {
  if (fPathOpen) return;
  const TRop r = DecodeRop(rop);
  const TPointD p0 = Out({x, y}), p1 = Out({x + w, y}), p2 = Out({x, y + h});
  // Maps the unit square onto the parallelogram whose corner is p0, with (1, 0) going to p1 and
  // (0, 1) going to p2.
  const TAffine dest{p1.x - p0.x, p1.y - p0.y, p2.x - p0.x, p2.y - p0.y, p0.x, p0.y};
  Applyclip();
  switch (r.kind) {
    case TRop::Nothing: return;
    case TRop::Source:
      // A source operation with no bitmap draws nothing.
      if (bitmap) fCanvas.DrawBitmap(*bitmap, sx, sy, sw, sh, dest, r.blend);
      return;
    case TRop::SourceInverted:
      if (bitmap) fCanvas.DrawBitmap(Inverted(*bitmap), sx, sy, sw, sh, dest, r.blend);
      return;
    default: break;
  }
  TPath area;
  area.MoveTo(p0);
  area.LineTo(p1);
  area.LineTo({p1.x + p2.x - p0.x, p1.y + p2.y - p0.y});
  area.LineTo(p2);
  area.Close();
  TBrush brush = fState.brush;
  // These three fill with a plain brush, black or white, and the white one is combined with the
  // Invert blend.
  if (r.kind == TRop::Black || r.kind == TRop::White || r.kind == TRop::InvertDest) {
    brush = TBrush{};
    brush.color = r.kind == TRop::Black ? 0 : 0xFFFFFF;
  }
  fCanvas.FillPath(area, brush, true, fState.bkColor, fState.bkMode == OPAQUE, r.blend);
}

void TMetaDevice::PatBlt(double x, double y, double w, double h, std::uint32_t rop) {
  const TRop r = DecodeRop(rop);
  // Without a source, operations that name one fall back to the pattern.
  const std::uint32_t patternRop = r.kind == TRop::Source || r.kind == TRop::SourceInverted ? 0x00F00021u : rop;
  // 0x00F00021 has 0xF0 in bits 16 to 23, which DecodeRop turns into a pattern copy.
  Bitmap(nullptr, x, y, w, h, 0, 0, 0, 0, patternRop);
}

// ----------------------------------------------------------------- regions

TPath TMetaDevice::RegionPath(const TRegion& region, bool logical) {
  TPath path;
  // Logical regions go through the full mapping; other regions are already in reference pixels and
  // only pass through the frame.
  const TAffine& m = logical ? L() : fFrame;
  for (const auto& rc : region.rects) {
    path.MoveTo(m.Apply({rc.left, rc.top}));
    path.LineTo(m.Apply({rc.right, rc.top}));
    path.LineTo(m.Apply({rc.right, rc.bottom}));
    path.LineTo(m.Apply({rc.left, rc.bottom}));
    path.Close();
  }
  return path;
}

void TMetaDevice::FillRegion(const TRegion& region, bool logical, const TBrush& brush) {
  if (fPathOpen) return;
  Applyclip();
  fCanvas.FillPath(RegionPath(region, logical), brush, true, fState.bkColor, fState.bkMode == OPAQUE);
}

void TMetaDevice::FrameRegion(const TRegion& region, bool logical, const TBrush& brush, double w, double h) {
  if (fPathOpen) return;
  Applyclip();
  TPen pen;
  pen.color = brush.color;
  const TAffine& m = logical ? L() : fFrame;
  // The frame width is the longer of the two mapped brush sizes.
  const double width = std::max(Length(m.ApplyLinear({w, 0})), Length(m.ApplyLinear({0, h})));
  fCanvas.StrokePath(RegionPath(region, logical), pen, width);
}

void TMetaDevice::InvertRegion(const TRegion& region, bool logical) {
  if (fPathOpen) return;
  Applyclip();
  TBrush white;
  // A default brush combined with the Invert blend.
  fCanvas.FillPath(RegionPath(region, logical), white, true, 0, false, TBlend::Invert);
}

// ---------------------------------------------------------------- clipping

void TMetaDevice::PushClip(TClipStep step, int mode) {
  auto& clip = fState.clip;
  switch (mode) {
    // Copy replaces all steps, And adds one, and Diff adds one marked as exclude. Modes not listed
    // here leave the clip unchanged.
    case RGN_COPY:
      clip.clear();
      clip.push_back(std::move(step));
      break;
    case RGN_AND: clip.push_back(std::move(step)); break;
    case RGN_DIFF:
      step.exclude = true;
      clip.push_back(std::move(step));
      break;
    case RGN_OR:
      // The union of a clip with more area: everything it already allowed
      // stays allowed; no clip at all is the nearest the steps can say.
      clip.clear();
      break;
    default: return;
  }
  // Past kMaxClipSteps the oldest step is dropped.
  if (clip.size() > kMaxClipSteps) clip.erase(clip.begin());
  fClipDirty = true;
}

void TMetaDevice::SelectClipRegion(const TRegion* region, bool logical, int mode) {
  if (!region) {
    // A missing region only has an effect with RGN_COPY, where it removes all clipping.
    if (mode == RGN_COPY) {
      fState.clip.clear();
      fClipDirty = true;
    }
    return;
  }
  PushClip(TClipStep{false, false, RegionPath(*region, logical)}, mode);
}

void TMetaDevice::IntersectClipRect(double l, double t, double r, double b) {
  PushClip(TClipStep{false, false, RectPath(l, t, r, b)}, RGN_AND);
}

void TMetaDevice::ExcludeClipRect(double l, double t, double r, double b) {
  PushClip(TClipStep{false, false, RectPath(l, t, r, b)}, RGN_DIFF);
}

void TMetaDevice::OffsetClip(double dx, double dy, bool logical) {
  // Only the linear part is used, because the offset is a displacement and the clip steps are
  // already in output pixels.
  const TPointD d = (logical ? L() : fFrame).ApplyLinear({dx, dy});
  for (auto& step : fState.clip) step.area = Translated(step.area, d.x, d.y);
  fClipDirty = true;
}

// ------------------------------------------------------------------- paths

void TMetaDevice::BeginPath() {
  fPathOpen = true;
  fPath.Clear();
}

void TMetaDevice::AbortPath() {
  fPathOpen = false;
  fPath.Clear();
}

void TMetaDevice::CloseFigure() {
  if (fPathOpen) fPath.Close();
}

void TMetaDevice::FillPath() {
  // fPathOpen is cleared before Draw, otherwise Draw would append the path to itself instead of
  // painting it. The fill works on a closed copy.
  fPathOpen = false;
  TPath path = fPath;
  path.Close();
  Draw(path, true, false);
  fPath.Clear();
}

void TMetaDevice::StrokePath() {
  fPathOpen = false;
  // Stroking leaves the figures open as they were recorded.
  Draw(fPath, false, true);
  fPath.Clear();
}

void TMetaDevice::StrokeAndFillPath() {
  fPathOpen = false;
  TPath path = fPath;
  path.Close();
  Draw(path, true, true);
  fPath.Clear();
}

void TMetaDevice::SelectClipPath(int mode) {
  fPathOpen = false;
  // The clip step stores the path with a flag taken from the fill mode, and an empty path leaves
  // the clip unchanged. Either way the bracket ends and the path is discarded.
  if (!fPath.Empty()) PushClip(TClipStep{false, fState.polyFillMode != WINDING, fPath}, mode);
  fPath.Clear();
}
