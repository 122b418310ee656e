// The drawing device both players drive: the meaning of the graphics calls
// (shapes, text, bitmaps, clipping, paths, SAVEDC/RESTOREDC) on top of the
// drawing state, handed to the back end in output pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cairo_canvas.h"
#include "dc_state.h"

// A raster operation reduced to what the back end can do.
struct TRop {
  enum Kind { Source, SourceInverted, Pattern, Black, White, InvertDest, Nothing } kind = Source;
  TBlend blend = TBlend::Copy;
};
TRop DecodeRop(std::uint32_t rop);

enum TArcKind { akArc, akArcTo, akChord, akPie };
enum TRegionMode : int { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
constexpr int ETO_OPAQUE = 2, ETO_CLIPPED = 4;

struct TTextCall {
  TPointD reference;  // logical
  int options = 0;
  bool hasRect = false;
  double rect[4] = {};                // logical left, top, right, bottom
  std::vector<std::string> chars;     // UTF-8, one per character
  std::vector<double> dx;             // logical advances, empty or one per character
};

class TMetaDevice {
 public:
  static constexpr std::size_t kMaxPathPoints = std::size_t{1} << 20;
  static constexpr std::size_t kMaxSaveDepth = 1024;
  static constexpr std::size_t kMaxClipSteps = 32;

  // `frame` maps reference-device pixels to output pixels.
  TMetaDevice(TMetaCanvas& canvas, const TAffine& frame);

  TDCState& State() { return fState; }
  const TAffine& Frame() const { return fFrame; }
  // World, page and frame transforms together: logical to output.
  TAffine LogicalToOutput() const;
  // Call after any change of the mapping or the world transform.
  void MappingChanged() { fMappingDirty = true; }

  void SaveDC();
  // n < 0: relative to the top; n > 0: that saved level. Out of range: ignored.
  void RestoreDC(int n);

  void MoveTo(TPointD p);
  void LineTo(TPointD p);
  void Polyline(const std::vector<TPointD>& points);
  void PolylineTo(const std::vector<TPointD>& points);
  void PolyBezier(const std::vector<TPointD>& points);
  void PolyBezierTo(const std::vector<TPointD>& points);
  void PolyDraw(const std::vector<TPointD>& points, const std::vector<std::uint8_t>& types);
  void Polygon(const std::vector<TPointD>& points);
  void PolyPolygon(const std::vector<std::vector<TPointD>>& polygons);
  void PolyPolyline(const std::vector<std::vector<TPointD>>& lines);
  void Rectangle(double l, double t, double r, double b);
  void RoundRect(double l, double t, double r, double b, double w, double h);
  void Ellipse(double l, double t, double r, double b);
  void Arc(TArcKind kind, double l, double t, double r, double b, TPointD start, TPointD end);
  void SetPixel(TPointD p, TRGB color);
  void Text(const TTextCall& call);
  // Bitmap source rectangle (top-down pixels) onto the logical rectangle.
  void Bitmap(const TBitmapData* bitmap, double x, double y, double w, double h, double sx, double sy, double sw,
              double sh, std::uint32_t rop);
  void PatBlt(double x, double y, double w, double h, std::uint32_t rop);

  // Regions: `logical` tells whether the rectangles are logical (WMF) or
  // reference-device coordinates (EMF).
  void FillRegion(const TRegion& region, bool logical, const TBrush& brush);
  void FrameRegion(const TRegion& region, bool logical, const TBrush& brush, double w, double h);
  void InvertRegion(const TRegion& region, bool logical);
  void SelectClipRegion(const TRegion* region, bool logical, int mode);
  void IntersectClipRect(double l, double t, double r, double b);
  void ExcludeClipRect(double l, double t, double r, double b);
  void OffsetClip(double dx, double dy, bool logical);

  void BeginPath();
  void EndPath() { fPathOpen = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath(int mode);

  // Drawing stopped for good: the canvas's work budget is spent.
  bool Stopped() const { return fCanvas.Exhausted(); }

 private:
  const TAffine& L();
  TPointD Out(TPointD p) { return L().Apply(p); }
  double PenWidth();
  void Draw(const TPath& path, bool fill, bool stroke);
  void Applyclip();
  void PushClip(TClipStep step, int mode);
  TPath RegionPath(const TRegion& region, bool logical);
  TPath RectPath(double l, double t, double r, double b);
  bool PathFull(std::size_t more) const { return fPath.PointCount() + more > kMaxPathPoints; }
  double DeviceFontHeight(double& scaleAlong);

  TMetaCanvas& fCanvas;
  TAffine fFrame;
  TDCState fState;
  std::vector<TDCState> fSaved;
  TAffine fL;
  bool fMappingDirty = true;
  bool fClipDirty = false;
  bool fPathOpen = false;
  TPath fPath;  // output coordinates
};
