// Resampling copy with integer weights: nearest, area (box filter) or
// two-tap interpolation per axis, chosen by StretchMode and the direction.
//
// Each target pixel is (sum over source rows r of (Sc(r) div Nx) x wy) div Ny
// with Sc(r) the weighted sum over the source columns. The horizontal sums of
// a source row are computed once for all target columns (spans and weights of
// every column are planned up front) and kept while the next target rows
// still need them.
#include <algorithm>
#include <cstring>
#include <vector>

#include "geometry_rows.h"
#include "pixel_graphic.h"

namespace {

enum class TAxisMethod { Nearest, OneToOne, Area, Interpolation };

TAxisMethod MethodFor(TStretchMode mode, std::int64_t s, std::int64_t t) {
  if (mode == smFast) return TAxisMethod::Nearest;
  if (s == t) return TAxisMethod::OneToOne;
  const bool shrink = t < s;
  if (mode == smMedium) return shrink ? TAxisMethod::Interpolation : TAxisMethod::Area;
  return shrink ? TAxisMethod::Area : TAxisMethod::Interpolation;
}

// Source spans and weights of the target coordinates of one axis that are
// written: `start` .. `start` + first.size() - 1 (relative to the target start).
struct TAxisPlan {
  int start = 0;
  std::vector<int> first;               // first source index of the span
  std::vector<int> taps;                // number of source pixels in the span
  std::vector<std::uint32_t> weights;   // taps[i] weights per coordinate, in order
  std::vector<std::size_t> weightAt;    // offset of each coordinate's weights
  std::uint64_t divisor = 1;            // N
  int minSource = 0, maxSource = -1;    // source pixels used
  bool Empty() const { return first.empty(); }
  int Count() const { return static_cast<int>(first.size()); }
};

// s: source size, t: target size, o: source start, d0..d1: the target
// coordinates inside the target image, srcSize: size of the source image.
// Products of sizes and coordinates are formed in 128 bits: rectangle sizes
// come from callers and need not be small.
TAxisPlan PlanAxis(TStretchMode mode, std::int64_t s64, std::int64_t t64, std::int64_t o64, std::int64_t d0,
                   std::int64_t d1, std::int64_t srcSize64) {
  using I = __int128;
  const I s = s64, t = t64, o = o64, srcSize = srcSize64;
  const TAxisMethod method = MethodFor(mode, s, t);
  TAxisPlan plan;
  plan.divisor = method == TAxisMethod::Area ? static_cast<std::uint64_t>(s)
                 : method == TAxisMethod::Interpolation ? static_cast<std::uint64_t>(2 * t)
                                                        : 1;
  std::vector<std::uint32_t> w;
  for (I d = d0; d <= d1; ++d) {
    I first = 0, last = 0;
    w.clear();
    switch (method) {
      case TAxisMethod::Nearest:
        first = last = o + s * d / t;
        w.push_back(1);
        break;
      case TAxisMethod::OneToOne:
        first = last = o + d;
        w.push_back(1);
        break;
      case TAxisMethod::Area: {
        first = o + s * d / t;
        last = o + s * (d + 1) / t;
        if ((s * (d + 1)) % t == 0) --last;
        if (first == last) {
          w.push_back(static_cast<std::uint32_t>(s));
        } else {
          w.push_back(static_cast<std::uint32_t>(t * (first - o + 1) - s * d));
          for (I i = first + 1; i < last; ++i) w.push_back(static_cast<std::uint32_t>(t));
          w.push_back(static_cast<std::uint32_t>(s * (d + 1) - (last - o) * t));
        }
        break;
      }
      case TAxisMethod::Interpolation: {
        const I pos = s * (2 * d + 1);  // sample position x 2t, plus t
        const I m = pos - t;
        first = o + m / (2 * t);
        last = o + (m + 2 * t) / (2 * t);
        I wFirst = 3 * t + 2 * t * (first - o) - pos;
        const I wLast = t + pos - 2 * t * (last - o);
        const bool firstOut = first < 0 || first >= srcSize;
        const bool lastOut = last < 0 || last >= srcSize;
        if (t > s && firstOut != lastOut) {  // enlarging: the edge pixel repeats
          first = std::clamp<I>(first, 0, srcSize - 1);
          last = std::clamp<I>(last, 0, srcSize - 1);
        }
        if (first == last || wLast == 0) {
          last = first;
          wFirst = 2 * t;
        }
        w.push_back(static_cast<std::uint32_t>(wFirst));
        if (last != first) w.push_back(static_cast<std::uint32_t>(wLast));
        break;
      }
    }
    if (first < 0 || last >= srcSize) {
      // Outside the source: not written. Such coordinates only occur at the
      // ends of the range, so the written ones stay contiguous.
      if (plan.Empty()) continue;
      break;
    }
    if (plan.Empty()) plan.start = static_cast<int>(d);
    plan.first.push_back(static_cast<int>(first));
    plan.taps.push_back(static_cast<int>(w.size()));
    plan.weightAt.push_back(plan.weights.size());
    plan.weights.insert(plan.weights.end(), w.begin(), w.end());
    if (plan.maxSource < plan.minSource) plan.minSource = static_cast<int>(first);
    plan.maxSource = std::max(plan.maxSource, static_cast<int>(last));
  }
  return plan;
}

// Exact n div d for n < 2^32 by a multiply with a 64-bit reciprocal.
class TDivider {
 public:
  explicit TDivider(std::uint64_t d) : fD(d), fM(d > 1 ? ~std::uint64_t{0} / d + 1 : 0) {}
  std::uint32_t operator()(std::uint32_t n) const {
    if (fD == 1) return n;
    return static_cast<std::uint32_t>((static_cast<unsigned __int128>(n) * fM) >> 64);
  }
  std::uint64_t operator()(std::uint64_t n) const { return n / fD; }

 private:
  std::uint64_t fD;
  std::uint64_t fM;
};

// Horizontal sums of one source row (blue, green, red per target column), divided by Nx.
template <typename Acc>
void HorizontalPass(const std::uint8_t* bgr, int bgrStart, const TAxisPlan& h, const TDivider& div,
                    std::uint32_t* out) {
  const int n = h.Count();
  const std::uint32_t* weights = h.weights.data();
  for (int j = 0; j < n; ++j, out += 3) {
    const std::uint8_t* p = bgr + 3 * static_cast<std::ptrdiff_t>(h.first[j] - bgrStart);
    const std::uint32_t* w = weights + h.weightAt[j];
    const int taps = h.taps[j];
    Acc b = 0, g = 0, r = 0;
    if (taps == 1) {
      b = Acc(p[0]) * w[0];
      g = Acc(p[1]) * w[0];
      r = Acc(p[2]) * w[0];
    } else if (taps == 2) {
      b = Acc(p[0]) * w[0] + Acc(p[3]) * w[1];
      g = Acc(p[1]) * w[0] + Acc(p[4]) * w[1];
      r = Acc(p[2]) * w[0] + Acc(p[5]) * w[1];
    } else {
      for (int k = 0; k < taps; ++k, p += 3) {
        b += Acc(p[0]) * w[k];
        g += Acc(p[1]) * w[k];
        r += Acc(p[2]) * w[k];
      }
    }
    out[0] = static_cast<std::uint32_t>(div(b));
    out[1] = static_cast<std::uint32_t>(div(g));
    out[2] = static_cast<std::uint32_t>(div(r));
  }
}

// Horizontal sums of the source rows the next target rows need.
class THorizontalRows {
 public:
  THorizontalRows(geometry::TSourceRows& rows, const TAxisPlan& h, bool wide)
      : fRows(rows), fPlan(h), fDiv(h.divisor), fWide(wide) {
    for (auto& slot : fSlots) slot.values.resize(3 * static_cast<std::size_t>(h.Count()));
  }

  const std::uint32_t* Row(int sy) {
    for (auto& slot : fSlots)
      if (slot.row == sy) return slot.values.data();
    // Rows are asked for in ascending order: the lowest row is needed least.
    auto* victim = &fSlots[0];
    for (auto& slot : fSlots)
      if (slot.row < victim->row) victim = &slot;
    const int span = fPlan.maxSource - fPlan.minSource + 1;
    const std::uint8_t* bgr = fRows.BGR(sy, fPlan.minSource, span);
    if (fWide)
      HorizontalPass<std::uint64_t>(bgr, fPlan.minSource, fPlan, fDiv, victim->values.data());
    else
      HorizontalPass<std::uint32_t>(bgr, fPlan.minSource, fPlan, fDiv, victim->values.data());
    victim->row = sy;
    return victim->values.data();
  }

 private:
  struct TSlot {
    int row = -1;
    std::vector<std::uint32_t> values;
  };
  geometry::TSourceRows& fRows;
  const TAxisPlan& fPlan;
  TDivider fDiv;
  bool fWide;
  TSlot fSlots[4];
};

// Sums held in 32 bits while 255 x the divisor (the sum of a span's weights) fits.
bool NeedsWideSums(const TAxisPlan& plan) { return 255ull * plan.divisor > 0xFFFFFFFFull; }

}  // namespace

void TPixelGraphic::StretchCopy(int destX, int destY, int destWidth, int destHeight, TPixelGraphic& source,
                                int srcLeft, int srcTop, int srcWidth, int srcHeight) {
  // An empty rectangle on either side copies nothing (and divides by nothing).
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return;
  if (destWidth == srcWidth && destHeight == srcHeight) {
    CopyRect(destX, destY, source, srcLeft, srcTop, srcWidth, srcHeight);
    return;
  }
  if (Empty() || source.Empty()) return;
  geometry::TSourceGuard guard(*this, source);
  TPixelGraphic& src = guard.Source();

  const std::int64_t x0 = std::max<std::int64_t>(destX, 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{destX} + destWidth - 1, fWidth - 1);
  const std::int64_t y0 = std::max<std::int64_t>(destY, 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{destY} + destHeight - 1, fHeight - 1);

  geometry::TProgressScope progress(*this);
  if (x0 > x1 || y0 > y1) {
    progress.Finish();
    return;
  }
  const TAxisPlan h = PlanAxis(StretchMode, srcWidth, destWidth, srcLeft, x0 - destX, x1 - destX, src.Width());
  const TAxisPlan v = PlanAxis(StretchMode, srcHeight, destHeight, srcTop, y0 - destY, y1 - destY, src.Height());
  if (h.Empty() || v.Empty()) {
    progress.Finish();
    return;
  }

  geometry::TSourceRows rows(src);
  THorizontalRows hrows(rows, h, NeedsWideSums(h));
  geometry::TTargetWriter writer(*this);
  const bool wideV = NeedsWideSums(v);
  const TDivider divV(v.divisor);
  const int cols = h.Count();
  const int firstCol = destX + h.start;
  std::vector<std::uint32_t> acc32(3 * static_cast<std::size_t>(cols));
  std::vector<std::uint64_t> acc64(wideV ? 3 * static_cast<std::size_t>(cols) : 0);
  std::vector<TRGB> colours(writer.Direct24() ? 0 : static_cast<std::size_t>(cols));
  std::vector<std::uint8_t> row24(writer.Direct24() ? 0 : 3 * static_cast<std::size_t>(cols));

  const int firstRow = static_cast<int>(y0), lastRow = static_cast<int>(y1);
  for (int y = firstRow; y <= lastRow; ++y) {
    const int d = y - destY - v.start;
    if (d >= 0 && d < v.Count()) {
      writer.StartRow(y);
      const int taps = v.taps[static_cast<std::size_t>(d)];
      const std::uint32_t* wy = v.weights.data() + v.weightAt[static_cast<std::size_t>(d)];
      const int sy0 = v.first[static_cast<std::size_t>(d)];
      const std::size_t n3 = 3 * static_cast<std::size_t>(cols);
      // Blue, green, red per column: straight into a 24-bit target's row.
      std::uint8_t* out = writer.Direct24() ? ScanLine(y) + 3 * static_cast<std::int64_t>(firstCol) : row24.data();
      if (!wideV) {
        const std::uint32_t* hr = hrows.Row(sy0);
        const std::uint32_t w0 = wy[0];
        if (taps == 1 && w0 == 1) {
          for (std::size_t i = 0; i < n3; ++i) out[i] = static_cast<std::uint8_t>(hr[i]);
        } else {
          for (std::size_t i = 0; i < n3; ++i) acc32[i] = hr[i] * w0;
          for (int k = 1; k < taps; ++k) {
            const std::uint32_t* r = hrows.Row(sy0 + k);
            const std::uint32_t wk = wy[k];
            for (std::size_t i = 0; i < n3; ++i) acc32[i] += r[i] * wk;
          }
          for (std::size_t i = 0; i < n3; ++i) out[i] = static_cast<std::uint8_t>(divV(acc32[i]));
        }
      } else {
        std::fill(acc64.begin(), acc64.end(), 0);
        for (int k = 0; k < taps; ++k) {
          const std::uint32_t* r = hrows.Row(sy0 + k);
          for (std::size_t i = 0; i < n3; ++i) acc64[i] += std::uint64_t{r[i]} * wy[k];
        }
        for (std::size_t i = 0; i < n3; ++i) out[i] = static_cast<std::uint8_t>(divV(acc64[i]));
      }
      if (!writer.Direct24()) {
        for (int j = 0; j < cols; ++j)
          colours[static_cast<std::size_t>(j)] = RGBOf(out[3 * j + 2], out[3 * j + 1], out[3 * j]);
        writer.PutRow(y, firstCol, cols, colours.data());
      }
    }
    if (Progress(y - firstRow, lastRow - firstRow)) break;
  }
  progress.Finish();
}

void TPixelGraphic::CopyFrom(TPixelGraphic& source) {
  StretchCopy(0, 0, fWidth, fHeight, source, 0, 0, source.Width(), source.Height());
}
