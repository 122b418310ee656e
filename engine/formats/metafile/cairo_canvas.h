// The drawing back end of the metafile player: one rectangle of the output
// picture as a Cairo image surface. Everything it is given is in output
// pixels (device space); the players do all coordinate mapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dc_state.h"
#include "geometry.h"
#include "pg_types.h"

class TPixelGraphic;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// How a bitmap or brush is combined with what is already drawn (the common
// raster operations; the others draw as Copy).
enum class TBlend { Copy, Or, And, Xor, Invert };

struct TTextStyle {
  std::string face;  // UTF-8 family name
  double size = 16;  // em height in output pixels
  double widthScale = 1;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  TRGB color = 0;
  double angle = 0;  // radians, counterclockwise as seen on the output
};

struct TTextMetrics {
  double ascent = 0, descent = 0;
};

class TMetaCanvas {
 public:
  // The output rectangle (left, top, width, height) of the whole picture;
  // width and height of at most kMaxSide (the largest image surface Cairo
  // makes). Starts filled with `background`.
  static constexpr int kMaxSide = 32767;
  TMetaCanvas(int left, int top, int width, int height, TRGB background);
  ~TMetaCanvas();
  TMetaCanvas(const TMetaCanvas&) = delete;
  TMetaCanvas& operator=(const TMetaCanvas&) = delete;

  bool Ok() const { return fCr != nullptr; }
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }

  // Pixel work left: every drawing call charges the area it covers on this
  // rectangle; once spent, drawing calls do nothing and Exhausted() is true.
  void SetWorkBudget(double pixels) { fBudget = pixels; }
  bool Exhausted() const { return fBudget < 0; }

  void SetClip(const std::vector<TClipStep>& clip);
  void FillPath(const TPath& path, const TBrush& brush, bool winding, TRGB bkColor, bool opaqueBk,
                TBlend blend = TBlend::Copy);
  // Strokes with the pen's style at `width` output pixels (at least one).
  void StrokePath(const TPath& path, const TPen& pen, double width);
  // Bitmap pixels (sx, sy, sw, sh) onto the parallelogram that `dest` makes
  // of the unit square.
  void DrawBitmap(const TBitmapData& bitmap, double sx, double sy, double sw, double sh, const TAffine& dest,
                  TBlend blend);

  TTextMetrics Metrics(const TTextStyle& style);
  double Advance(const TTextStyle& style, const std::string& utf8);
  // Draws the characters with their baseline starting at `origin`; `offsets`
  // are the distances of each character from the origin along the baseline.
  void ShowText(const TTextStyle& style, TPointD origin, const std::vector<std::string>& chars,
                const std::vector<double>& offsets);

  // Writes the rectangle into the image (24-bit, or paletted through the
  // image's nearest colours).
  void CopyInto(TPixelGraphic& graphic) const;

 private:
  bool Charge(const TPath& path, double grow);
  void SelectFont(const TTextStyle& style);
  void AddPath(const TPath& path);

  int fLeft, fTop, fWidth, fHeight;
  cairo_surface_t* fSurface = nullptr;
  cairo_t* fCr = nullptr;
  double fBudget = 1e18;
};
