// Rotation by any angle, nearest or bilinear sampling.
//
// Coordinates are continuous with pixel (i, j) covering [i, i+1] x [j, j+1];
// the centres of rotation are points of that plane and every target pixel is
// sampled at its own centre. Turning about the exact centre of the picture
// thus maps pixel centres onto pixel centres for whole quarter turns, which
// makes them lossless for every size.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry_rows.h"
#include "pixel_graphic.h"

namespace {

bool IsQuarterTurn(Extended angle) { return std::floor(angle) == angle && std::fmod(angle, 90.0L) == 0; }

// Sine and cosine of an angle in degrees, exact (0, 1, -1) for whole quarter
// turns, where the general formula leaves residues such as cos(pi/2) = 6e-17
// that would widen a rotated image by a blank line.
void SinCos(Extended angle, double& s, double& c) {
  const Extended reduced = std::fmod(angle, 360.0L);  // exact
  if (IsQuarterTurn(angle)) {
    const int quarter = static_cast<int>(((static_cast<long>(reduced) / 90) % 4 + 4) % 4);
    static const double kSin[4] = {0, 1, 0, -1}, kCos[4] = {1, 0, -1, 0};
    s = kSin[quarter];
    c = kCos[quarter];
    return;
  }
  const Extended theta = reduced * 3.14159265358979323846264338327950288L / 180;
  s = static_cast<double>(std::sin(theta));
  c = static_cast<double>(std::cos(theta));
}

inline int FloorInt(double v) {
  const int i = static_cast<int>(v);
  return i > v ? i - 1 : i;
}

// Nearest integer, halves to even, for |v| < 2^51: adding 1.5 x 2^52 leaves no
// fraction bits, so the addition itself rounds (in the default rounding mode;
// strict IEEE arithmetic keeps the compiler from folding the pair away).
inline double RoundHalfEven(double v) {
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

inline std::uint8_t RoundChannel(double v) {
  const double r = RoundHalfEven(v);
  return static_cast<std::uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : static_cast<int>(r)));
}

struct TRotation {
  double destCX, destCY, srcCX, srcCY, sin, cos;
  // Sample point, in source pixel indices, of the centre of target pixel (x, y).
  void Sample(int x, int y, double& u, double& v) const {
    const double dx = x + 0.5 - destCX, dy = y + 0.5 - destCY;
    u = (srcCX - 0.5) + dx * cos + dy * sin;
    v = (srcCY - 0.5) - dx * sin + dy * cos;
  }
};

// Bilinear weights of one axis: 1/2 each when the sample falls on a pixel.
inline void AxisWeights(double u, int u0, int u1, double& w0, double& w1) {
  if (u0 == u1) {
    w0 = w1 = 0.5;
  } else {
    w0 = 1 - (u - u0);
    w1 = 1 - (u1 - u);
  }
}

}  // namespace

// Does the work of RotateDraw with centres that may lie between pixels.
static void RotateDrawAt(TPixelGraphic& target, double destCX, double destCY, TPixelGraphic& source, int srcLeft,
                         int srcTop, int srcWidth, int srcHeight, double srcCX, double srcCY, Extended angle) {
  if (target.Empty() || source.Empty() || !std::isfinite(angle) || !std::isfinite(destCX) ||
      !std::isfinite(destCY) || !std::isfinite(srcCX) || !std::isfinite(srcCY))
    return;
  geometry::TSourceGuard guard(target, source);
  TPixelGraphic& src = guard.Source();
  TRotation rot{destCX, destCY, srcCX, srcCY, 0, 0};
  SinCos(angle, rot.sin, rot.cos);

  // Target bounds: forward images of the source rectangle's corners.
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int corner = 0; corner < 4; ++corner) {
    const double sx = srcLeft + ((corner & 1) ? double(srcWidth) : 0.0) - srcCX;
    const double sy = srcTop + ((corner & 2) ? double(srcHeight) : 0.0) - srcCY;
    const double x = destCX + sx * rot.cos - sy * rot.sin;
    const double y = destCY + sx * rot.sin + sy * rot.cos;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  const int col0 = static_cast<int>(std::max(std::floor(minX), 0.0));
  const int col1 = static_cast<int>(std::min(std::ceil(maxX), double(target.Width() - 1)));
  const int row0 = static_cast<int>(std::max(std::floor(minY), 0.0));
  const int row1 = static_cast<int>(std::min(std::ceil(maxY), double(target.Height() - 1)));
  if (col0 > col1 || row0 > row1) return;
  // Source pixels that may be sampled.
  const int vx0 = std::max(srcLeft, 0);
  const int vx1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{srcLeft} + srcWidth - 1, src.Width() - 1));
  const int vy0 = std::max(srcTop, 0);
  const int vy1 = static_cast<int>(std::min<std::int64_t>(std::int64_t{srcTop} + srcHeight - 1, src.Height() - 1));
  const bool bilinear = target.RotateInterpolation && !IsQuarterTurn(angle);

  geometry::TProgressScope progress(target);
  geometry::TSourceRows rows(src);
  geometry::TSourceRows own(target);  // the target's current colours, for bilinear edges
  geometry::TTargetWriter writer(target);
  const bool direct = writer.Direct24() && src.ColorResolution() == cr24Bit;
  const int cols = col1 - col0 + 1;
  std::vector<const std::uint8_t*> srcRows(static_cast<std::size_t>(src.Height()));
  for (int y = 0; y < src.Height(); ++y) srcRows[static_cast<std::size_t>(y)] = src.ScanLine(y);
  std::vector<TRGB> colours(static_cast<std::size_t>(cols));
  std::vector<char> written(static_cast<std::size_t>(cols));

  auto sourceColour = [&](int x, int y) -> TRGB {
    if (src.ColorResolution() == cr24Bit) {
      const std::uint8_t* p = srcRows[static_cast<std::size_t>(y)] + 3 * static_cast<std::int64_t>(x);
      return RGBOf(p[2], p[1], p[0]);
    }
    return rows.Colour(x, y);
  };
  auto inside = [&](int x, int y) { return x >= vx0 && x <= vx1 && y >= vy0 && y <= vy1; };

  // The new colour of target pixel (x, y); false when it stays as it is. With
  // `out` (a 24-bit target row, 24-bit source) the pixel is written there.
  auto pixel = [&](int x, int y, std::uint8_t* out, TRGB& colour) -> bool {
    double u, v;
    rot.Sample(x, y, u, v);
    if (!(u > vx0 - 1.0 && u < vx1 + 1.0 && v > vy0 - 1.0 && v < vy1 + 1.0)) return false;  // no neighbour inside
    if (!bilinear) {
      const long ix = static_cast<long>(RoundHalfEven(u)), iy = static_cast<long>(RoundHalfEven(v));
      if (!inside(static_cast<int>(ix), static_cast<int>(iy))) return false;
      if (out) {
        const std::uint8_t* p = srcRows[static_cast<std::size_t>(iy)] + 3 * ix;
        std::uint8_t* q = out + 3 * static_cast<std::int64_t>(x);
        q[0] = p[0];
        q[1] = p[1];
        q[2] = p[2];
      } else {
        colour = sourceColour(static_cast<int>(ix), static_cast<int>(iy));
      }
      return true;
    }
    const int x0 = FloorInt(u), y0 = FloorInt(v);
    const int x1 = u == x0 ? x0 : x0 + 1, y1 = v == y0 ? y0 : y0 + 1;
    double wx0, wx1, wy0, wy1;
    AxisWeights(u, x0, x1, wx0, wx1);
    AxisWeights(v, y0, y1, wy0, wy1);
    const double w[4] = {wx0 * wy0, wx1 * wy0, wx0 * wy1, wx1 * wy1};
    if (out && x0 >= vx0 && x1 <= vx1 && y0 >= vy0 && y1 <= vy1) {
      const std::uint8_t* r0 = srcRows[static_cast<std::size_t>(y0)];
      const std::uint8_t* r1 = srcRows[static_cast<std::size_t>(y1)];
      const std::uint8_t* p[4] = {r0 + 3 * x0, r0 + 3 * x1, r1 + 3 * x0, r1 + 3 * x1};
      std::uint8_t* q = out + 3 * static_cast<std::int64_t>(x);
      for (int c = 0; c < 3; ++c)
        q[c] = RoundChannel(p[0][c] * w[0] + p[1][c] * w[1] + p[2][c] * w[2] + p[3][c] * w[3]);
      return true;
    }
    const int nx[4] = {x0, x1, x0, x1}, ny[4] = {y0, y0, y1, y1};
    TRGB n[4];
    bool any = false;
    const TRGB self = own.Colour(x, y);
    for (int k = 0; k < 4; ++k) {
      if (inside(nx[k], ny[k])) {
        n[k] = sourceColour(nx[k], ny[k]);
        any = true;
      } else {
        n[k] = self;
      }
    }
    if (!any) return false;
    const double r = RedOf(n[0]) * w[0] + RedOf(n[1]) * w[1] + RedOf(n[2]) * w[2] + RedOf(n[3]) * w[3];
    const double g = GreenOf(n[0]) * w[0] + GreenOf(n[1]) * w[1] + GreenOf(n[2]) * w[2] + GreenOf(n[3]) * w[3];
    const double b = BlueOf(n[0]) * w[0] + BlueOf(n[1]) * w[1] + BlueOf(n[2]) * w[2] + BlueOf(n[3]) * w[3];
    colour = RGBOf(RoundChannel(r), RoundChannel(g), RoundChannel(b));
    if (out) {
      std::uint8_t* q = out + 3 * static_cast<std::int64_t>(x);
      q[0] = static_cast<std::uint8_t>(BlueOf(colour));
      q[1] = static_cast<std::uint8_t>(GreenOf(colour));
      q[2] = static_cast<std::uint8_t>(RedOf(colour));
    }
    return true;
  };

  if (direct) {
    // 24 bit to 24 bit: no visiting order to keep, so bands of rows are done
    // in column tiles, which keeps the source pixels a tile reads in cache.
    // Progress still goes row by row after each band; when a handler aborts,
    // the band's later rows get their old contents back.
    constexpr int kBand = 16, kTile = 64;
    const bool mayAbort = static_cast<bool>(target.OnProgress);
    std::vector<std::uint8_t> saved;
    for (int yb = row0; yb <= row1; yb += kBand) {
      const int ye = std::min(yb + kBand - 1, row1);
      const std::size_t span = 3 * static_cast<std::size_t>(cols);
      if (mayAbort) {
        saved.resize(span * static_cast<std::size_t>(ye - yb + 1));
        for (int y = yb; y <= ye; ++y)
          std::memcpy(saved.data() + span * static_cast<std::size_t>(y - yb), target.ScanLine(y) + 3 * col0, span);
      }
      for (int xb = col0; xb <= col1; xb += kTile) {
        const int xe = std::min(xb + kTile - 1, col1);
        for (int y = yb; y <= ye; ++y) {
          std::uint8_t* out = target.ScanLine(y);
          TRGB unused;
          for (int x = xb; x <= xe; ++x) pixel(x, y, out, unused);
        }
      }
      for (int y = yb; y <= ye; ++y)
        if (target.Progress(y - row0, row1 - row0)) {
          for (int r = y + 1; r <= ye; ++r)
            std::memcpy(target.ScanLine(r) + 3 * col0, saved.data() + span * static_cast<std::size_t>(r - yb), span);
          progress.Finish();
          return;
        }
    }
    progress.Finish();
    return;
  }

  for (int y = row0; y <= row1; ++y) {
    writer.StartRow(y);
    for (int x = col0; x <= col1; ++x) {
      const std::size_t i = static_cast<std::size_t>(x - col0);
      written[i] = pixel(x, y, nullptr, colours[i]);
    }
    // Serpentine: odd rows right to left.
    if (y & 1) {
      for (int x = col1; x >= col0; --x)
        if (written[static_cast<std::size_t>(x - col0)]) writer.Put(x, y, colours[static_cast<std::size_t>(x - col0)]);
    } else {
      for (int x = col0; x <= col1; ++x)
        if (written[static_cast<std::size_t>(x - col0)]) writer.Put(x, y, colours[static_cast<std::size_t>(x - col0)]);
    }
    if (target.Progress(y - row0, row1 - row0)) break;
  }
  progress.Finish();
}

void TPixelGraphic::RotateDraw(int destCX, int destCY, TPixelGraphic& source, int srcLeft, int srcTop, int srcWidth,
                               int srcHeight, int srcCX, int srcCY, Extended angle) {
  RotateDrawAt(*this, destCX, destCY, source, srcLeft, srcTop, srcWidth, srcHeight, srcCX, srcCY, angle);
}

void TPixelGraphic::Rotate(bool resize, TPixelGraphic& source, Extended angle) {
  if (!std::isfinite(angle)) return;
  geometry::TSourceGuard guard(*this, source);
  TPixelGraphic& src = guard.Source();
  BeginUpdate();
  try {
    if (resize) {
      double s, c;
      SinCos(angle, s, c);
      double minX = 0, maxX = 0, minY = 0, maxY = 0;  // corner (0, 0)
      for (int corner = 1; corner < 4; ++corner) {
        const double sx = (corner & 1) ? src.Width() : 0, sy = (corner & 2) ? src.Height() : 0;
        const double x = sx * c - sy * s, y = sx * s + sy * c;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
      }
      const double w = std::ceil(maxX) - std::floor(minX), h = std::ceil(maxY) - std::floor(minY);
      if (w > INT_MAX || h > INT_MAX) throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
      SetSize(static_cast<int>(w), static_cast<int>(h), fColorResolution);
    }
    RotateDrawAt(*this, fWidth / 2.0, fHeight / 2.0, src, 0, 0, src.Width(), src.Height(), src.Width() / 2.0,
                 src.Height() / 2.0, angle);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
