// Whole rows of the convolution filter on raw memory. Gives exactly the
// results of FilterPixel: the integer sums are the same, and every channel
// goes through ConvChannel (directly or through a table of its results).
#include <algorithm>
#include <map>

#include "color_spaces.h"
#include "conv_filter.h"
#include "conv_plan.h"
#include "pixel_graphic.h"

namespace {

// Largest table of channel results built for a run.
constexpr std::int64_t kMaxTable = std::int64_t{1} << 22;
// Taps summed in 16 bits before the multiplication.
constexpr std::size_t kMaxTapsPerSum = 65535 / 255;

}  // namespace

// A plan is reused only while the kernel generation and the public XOffset, YOffset, Bias and
// Factor still match. Those fields can be assigned between rows without bumping the generation, so
// they are compared directly.
TConvFilter::TRunPlan& TConvFilter::Plan() {
  if (fPlan && fPlan->generation == fGeneration && fPlan->xOffset == XOffset && fPlan->yOffset == YOffset &&
      fPlan->bias == Bias && fPlan->factor == Factor)
    return *fPlan;
  auto plan = std::make_unique<TRunPlan>();
  plan->generation = fGeneration;
  plan->xOffset = XOffset;
  plan->yOffset = YOffset;
  plan->bias = Bias;
  plan->factor = Factor;
  plan->biasTerm = Bias * 255 * 0.01L;

  // The ordered map gathers the cells of each distinct non-zero weight, so each weight costs one
  // multiplication per channel sum.
  std::map<std::int32_t, std::vector<TRunPlan::TTap>> byWeight;
  plan->rowWeightSum.assign(static_cast<std::size_t>(fHeight), 0);
  plan->rowWeighted.assign(static_cast<std::size_t>(fHeight), false);
  std::int64_t positive = 0, negative = 0;
  for (int i = 0; i < fHeight; ++i) {
    for (int j = 0; j < fWidth; ++j) {
      const std::int32_t w = fMatrix[static_cast<std::size_t>(j + i * fWidth)];
      if (w == 0) continue;
      plan->rowWeightSum[static_cast<std::size_t>(i)] += w;
      plan->rowWeighted[static_cast<std::size_t>(i)] = true;
      (w > 0 ? positive : negative) += w;
      byWeight[w].push_back({i, j});
    }
  }
  for (auto& [w, taps] : byWeight) {
    // Chunks of at most 257 taps keep a 16-bit sum of bytes in range, because 257 × 255 = 65535.
    for (std::size_t start = 0; start < taps.size(); start += kMaxTapsPerSum) {
      const std::size_t end = std::min(taps.size(), start + kMaxTapsPerSum);
      plan->groups.push_back({w, std::vector<TRunPlan::TTap>(taps.begin() + static_cast<std::ptrdiff_t>(start),
                                                            taps.begin() + static_cast<std::ptrdiff_t>(end))});
    }
  }
  plan->totalWeight = positive + negative;
  // These are the extreme channel sums when the whole kernel is inside: every negative weight on
  // 255 and positives on 0, or the reverse. Example: a 3 x 3 kernel of ones gives 0..2295, a table
  // of 2296 entries.
  const std::int64_t lo = negative * 255, hi = positive * 255;
  // Decides between 32-bit and 64-bit accumulators for the interior columns.
  plan->sums32 = lo >= INT32_MIN && hi <= INT32_MAX;
  if (hi - lo + 1 <= kMaxTable) {
    plan->tableMin = lo;
    plan->table.resize(static_cast<std::size_t>(hi - lo + 1));
    for (std::int64_t s = lo; s <= hi; ++s)
      plan->table[static_cast<std::size_t>(s - lo)] = ConvChannel(s, plan->totalWeight, Factor, plan->biasTerm);
  }
  // The row source is reset for this image and kernel height. The row pointers are filled per
  // output row by FilterRow.
  plan->rows.Reset(Source, fHeight);
  plan->rowPointers.assign(static_cast<std::size_t>(fHeight), nullptr);
  fPlan = std::move(plan);
  return *fPlan;
}

namespace {

// Channel sums of the columns [first, first + count) whose whole kernel lies
// inside the image, for the kernel rows [i0, i1].
template <class Acc>
void AccumulateInterior(TConvFilter::TRunPlan& plan, int i0, int i1, int first, int count, Acc* acc) {
  // Interior means only that all kernel columns are inside. Kernel rows outside [i0, i1] still
  // fall off the top or bottom and are skipped.
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  std::fill(acc, acc + n, Acc{0});
  std::uint16_t* sum = plan.tapSum.data();
  for (const auto& group : plan.groups) {
    int used = 0;
    for (const auto& tap : group.taps) {
      if (tap.row < i0 || tap.row > i1) continue;
      // The n bytes from p cover count pixels of three channels each, so all channels go through
      // one flat loop.
      const std::uint8_t* p =
          plan.rowPointers[static_cast<std::size_t>(tap.row)] + 3 * (static_cast<std::ptrdiff_t>(first) + plan.xOffset + tap.col);
      if (used == 0) {
        // The first tap of a group copies instead of adding, so tapSum needs no separate clearing.
        for (std::size_t k = 0; k < n; ++k) sum[k] = p[k];
      } else {
        for (std::size_t k = 0; k < n; ++k) sum[k] = static_cast<std::uint16_t>(sum[k] + p[k]);
      }
      ++used;
    }
    if (used == 0) continue;
    const Acc w = group.weight;
    // A lone tap of weight 1 is added without a multiplication.
    if (used == 1 && w == 1) {
      for (std::size_t k = 0; k < n; ++k) acc[k] += sum[k];
    } else {
      for (std::size_t k = 0; k < n; ++k) acc[k] += w * static_cast<Acc>(sum[k]);
    }
  }
}

template <class Acc>
void InteriorOutput(const TConvFilter::TRunPlan& plan, const Acc* acc, int first, int count, std::int64_t wsum, TRGB* out) {
  // The table was built with totalWeight as the normaliser, so it serves only rows where the
  // weight inside equals it. Otherwise each channel goes through ConvChannel.
  const bool useTable = !plan.table.empty() && wsum == plan.totalWeight;
  for (int x = 0; x < count; ++x) {
    const Acc* a = acc + 3 * static_cast<std::size_t>(x);
    std::uint8_t b, g, r;
    if (useTable) {
      // Shifting the base by tableMin lets a sum s index t[s] directly.
      const std::uint8_t* t = plan.table.data() - plan.tableMin;
      b = t[a[0]], g = t[a[1]], r = t[a[2]];
    } else {
      b = ConvChannel(a[0], wsum, plan.factor, plan.biasTerm);
      g = ConvChannel(a[1], wsum, plan.factor, plan.biasTerm);
      r = ConvChannel(a[2], wsum, plan.factor, plan.biasTerm);
    }
    out[first + x] = RGBOf(r, g, b);
  }
}

}  // namespace

void TConvFilter::FilterRow(int y, TRGB* out) {
  const TPixelGraphic& src = *Source;
  const int width = src.Width(), height = src.Height();
  if (width <= 0) return;
  TRunPlan& plan = Plan();
  // Source row under kernel row 0. Example: y 0, YOffset -2, kernel height 5, image height 100
  // gives top -2, i0 = 2 and i1 = 4.
  const std::int64_t top = static_cast<std::int64_t>(y) + YOffset;
  const int i0 = static_cast<int>(std::max<std::int64_t>(0, -top));
  const int i1 = static_cast<int>(std::min<std::int64_t>(fHeight - 1, height - 1 - top));
  std::int64_t rowsWeight = 0;
  bool weighted = false;
  for (int i = i0; i <= i1; ++i) {
    plan.rowPointers[static_cast<std::size_t>(i)] = plan.rows.Row(static_cast<int>(top + i));
    rowsWeight += plan.rowWeightSum[static_cast<std::size_t>(i)];
    weighted = weighted || plan.rowWeighted[static_cast<std::size_t>(i)];
  }
  if (!weighted) {
    // No weight of the kernel inside the image: every pixel keeps its colour.
    if (src.ColorResolution() == cr24Bit)
      BGRToColors(src.ScanLine(y), width, out);
    else
      for (int x = 0; x < width; ++x) out[x] = src.Colors(x, y);
    return;
  }

  // Columns whose whole kernel lies inside the image.
  const std::int64_t first = std::max<std::int64_t>(0, -static_cast<std::int64_t>(XOffset));
  // The last column whose rightmost kernel cell is still inside. Example: width 100, XOffset -2,
  // kernel width 5 gives first 2 and last 97.
  const std::int64_t last = std::min<std::int64_t>(width - 1, static_cast<std::int64_t>(width) - 1 - XOffset - (fWidth - 1));
  if (first <= last) {
    const int count = static_cast<int>(last - first + 1);
    const std::size_t n = static_cast<std::size_t>(count) * 3;
    if (plan.tapSum.size() < n) plan.tapSum.resize(n);
    if (plan.sums32) {
      if (plan.acc32.size() < n) plan.acc32.resize(n);
      AccumulateInterior(plan, i0, i1, static_cast<int>(first), count, plan.acc32.data());
      InteriorOutput(plan, plan.acc32.data(), static_cast<int>(first), count, rowsWeight, out);
    } else {
      if (plan.acc64.size() < n) plan.acc64.resize(n);
      AccumulateInterior(plan, i0, i1, static_cast<int>(first), count, plan.acc64.data());
      InteriorOutput(plan, plan.acc64.data(), static_cast<int>(first), count, rowsWeight, out);
    }
  }

  // Border columns: only the cells inside the image take part.
  const std::uint8_t* ownRow = src.ColorResolution() == cr24Bit ? src.ScanLine(y) : nullptr;
  for (int x = 0; x < width; ++x) {
    // The interior columns are already written, so x jumps to last and the loop's increment moves
    // past them.
    if (x >= first && x <= last) {
      x = static_cast<int>(last);
      continue;
    }
    const std::int64_t left = static_cast<std::int64_t>(x) + XOffset;
    // j0 and j1 limit the kernel columns to those over image pixels, just as i0 and i1 do for
    // rows.
    const int j0 = static_cast<int>(std::max<std::int64_t>(0, -left));
    const int j1 = static_cast<int>(std::min<std::int64_t>(fWidth - 1, width - 1 - left));
    std::int64_t wsum = 0, bsum = 0, gsum = 0, rsum = 0;
    bool any = false;
    for (int i = i0; i <= i1; ++i) {
      const std::uint8_t* line = plan.rowPointers[static_cast<std::size_t>(i)];
      const std::int32_t* weights = fMatrix.data() + static_cast<std::size_t>(i) * static_cast<std::size_t>(fWidth);
      for (int j = j0; j <= j1; ++j) {
        const std::int64_t w = weights[j];
        if (w == 0) continue;
        const std::uint8_t* p = line + 3 * (left + j);
        any = true;
        wsum += w;
        bsum += w * p[0];
        gsum += w * p[1];
        rsum += w * p[2];
      }
    }
    // Every non-zero weight falls outside the image, so the pixel keeps its colour. The raw row is
    // stored blue, green, red.
    if (!any) {
      out[x] = ownRow ? RGBOf(ownRow[3 * x + 2], ownRow[3 * x + 1], ownRow[3 * x]) : src.Colors(x, y);
      continue;
    }
    // Border pixels use 64-bit sums and are normalised only by the weights that fell inside.
    out[x] = RGBOf(ConvChannel(rsum, wsum, Factor, plan.biasTerm), ConvChannel(gsum, wsum, Factor, plan.biasTerm),
                   ConvChannel(bsum, wsum, Factor, plan.biasTerm));
  }
}
