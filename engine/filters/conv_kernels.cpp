// Kernels of the convolution filter: distributions, discs, squares and rings.
#include <cmath>

#include "color_spaces.h"
#include "conv_filter.h"
#include "pg_messages.h"

namespace {

constexpr Extended kPi = 3.141592653589793238462643383279502884L;

[[noreturn]] void RaiseInvalid(const char* what) { throw EPGConvFilter(EngineMessageFmt(20, what)); }
[[noreturn]] void RaiseWidth() { throw EPGConvFilter(EngineMessageFmt(41, "TConvFilter.Width")); }

// Rounds a weight half to even; a weight that is not a finite 32-bit value
// means the setting that produced it was unusable.
std::int32_t RoundWeight(Extended v, const char* setting) {
  // Values at or beyond the 32-bit limits, and NaN or infinity, are rejected before the cast, so
  // the conversion of the rounded value never overflows. With the default rounding mode, nearbyint
  // rounds 2.5 to 2 and 3.5 to 4.
  if (!std::isfinite(v) || v >= 2147483647.0L || v <= -2147483648.0L) RaiseInvalid(setting);
  return static_cast<std::int32_t>(std::nearbyint(v));
}

// One-dimensional density with standard deviation sigma.
struct TDensity {
  TDistributionShape shape;
  Extended sigma;
  Extended a = 0;     // half width of tent and rectangle
  Extended norm = 0;  // sigma * sqrt(2 pi) of the Gaussian

  // The half width is chosen so that tent and rectangle have variance sigma squared, like the
  // Gaussian: a rectangle on [-a, a] has variance a²/3 and a tent has a²/6.
  TDensity(TDistributionShape s, Extended sd) : shape(s), sigma(sd) {
    if (shape == dsTent) a = std::sqrt(6.0L) * sigma;
    if (shape == dsRect) a = std::sqrt(3.0L) * sigma;
    if (shape == dsGaussian) norm = sigma * std::sqrt(2 * kPi);
  }

  Extended operator()(Extended x) const {
    switch (shape) {
      case dsGaussian: return std::exp(-(x * x) / (2 * sigma * sigma)) / norm;
      // Peaks at 1 / a at x = 0 and falls linearly to 0 at |x| = a, so the area is 1.
      case dsTent: return std::fabs(x) <= a ? 1 / a - std::fabs(x) / (a * a) : 0;
      case dsRect: return std::fabs(x) <= a ? 1 / (2 * a) : 0;
    }
    // Reached only for a shape value outside the three enumerators.
    return 0;
  }
};

// The largest radius a kernel of at most 99 x 99 cells can have.
constexpr int kMaxRadius = 49;

// Weights are scaled so that the centre weight works out to 16. In the disc form this is f(0)
// times 16 / f0. In the product form it is f(0) times f(0) times 16 / f0². The rectangle ignores
// the scale and uses weights of 0 or 1.
TConvFilter::TKernel DistributionKernel(TDistributionShape shape, bool useDistance, Extended sigma) {
  if (!std::isfinite(sigma) || sigma <= 0) RaiseInvalid("StdDeviation");
  const TDensity f(shape, sigma);
  const Extended f0 = f(0);
  // A tiny sigma can make the Gaussian peak overflow to infinity, so the peak is checked before it
  // is used as a divisor.
  if (!std::isfinite(f0) || f0 <= 0) RaiseInvalid("StdDeviation");
  const bool rect = shape == dsRect;
  const Extended scale = useDistance ? 16 / f0 : 16 / (f0 * f0);
  if (!rect && (!std::isfinite(scale) || scale <= 0)) RaiseInvalid("StdDeviation");

  // n: the first distance whose weight vanishes; the radius is one less.
  int n = 0;
  // Scans outward along one axis, using the weight that cell (n, 0) would get. The search stops at
  // n = 50 at most, which keeps 2r + 1 within 99. Example: Gaussian, sigma 1, product form. The
  // weight is 16·exp(-n²/2), giving 16, 10, 2 and then 0 at n = 3. So r = 2 and the kernel is 5 x
  // 5. For a rectangle with sigma 1, a = 1.73, f(2) = 0 and r = 1.
  for (;; ++n) {
    if (n > kMaxRadius + 1) RaiseWidth();
    if (rect) {
      if (f(n) <= 0) break;
    } else {
      const Extended w = useDistance ? f(n) * scale : f0 * (f(n) * scale);
      if (RoundWeight(w, "StdDeviation") <= 0) break;
    }
  }
  const int r = n - 1;

  TConvFilter::TKernel k;
  k.width = k.height = 2 * r + 1;
  k.weights.assign(static_cast<std::size_t>(k.width) * static_cast<std::size_t>(k.height), 0);
  for (int row = 0; row <= 2 * r; ++row) {
    for (int col = 0; col <= 2 * r; ++col) {
      const Extended dx = col - r, dy = row - r;
      std::int32_t w;
      if (rect) {
        // The rectangle gives a 0/1 mask: a disc of radius a, or the full square in the product
        // form.
        w = useDistance ? (f(std::sqrt(dx * dx + dy * dy)) > 0) : (f(dx) * f(dy) > 0);
      } else {
        // In the product form, corner cells can round to 0 even though their axis cells do not. In
        // the disc form, weight depends only on Euclidean distance, so corners beyond the radius
        // are 0.
        w = RoundWeight(useDistance ? f(std::sqrt(dx * dx + dy * dy)) * scale : f(dx) * scale * f(dy), "StdDeviation");
      }
      k.At(col, row) = w;
    }
  }
  // Offsets of -r put the kernel centre on the pixel being computed.
  k.xOffset = k.yOffset = -r;
  k.bias = 0;
  k.factor = 1;
  return k;
}

// 100 / Percent, for a Percent that is a positive number.
Extended PercentFactor(Extended percent) {
  // Example: Percent 50 gives 2 and Percent 200 gives 0.5. NaN, infinity, 0 and negative values
  // raise.
  if (!std::isfinite(percent) || percent <= 0) RaiseInvalid("Percent");
  return 100 / percent;
}

// Summed in 64 bits because up to 99 x 99 cells of 32-bit weights can exceed 32 bits.
std::int64_t WeightSum(const TConvFilter::TKernel& k) {
  std::int64_t s = 0;
  for (const std::int32_t w : k.weights) s += w;
  return s;
}

void Negate(TConvFilter::TKernel& k) {
  for (std::int32_t& w : k.weights) w = -w;
}

// For every kernel built here the offsets are the negated half sizes, so this is the middle cell.
std::int32_t& Centre(TConvFilter::TKernel& k) { return k.At(-k.xOffset, -k.yOffset); }

// A centre weight computed in 64 bits must still fit the kernel's cells.
std::int32_t CentreWeight(std::int64_t v) {
  if (v > 2147483647 || v < -2147483647 - 1) RaiseInvalid("Percent");
  return static_cast<std::int32_t>(v);
}

}  // namespace

void TConvFilter::MakeKernel(TDistributionShape shape, bool useDistance, Extended stdDeviation) {
  Commit(DistributionKernel(shape, useDistance, stdDeviation));
}

// Percent is checked before the kernel is built, so a bad Percent raises first. Example: a
// rectangle with sigma 1 gives a 3 x 3 kernel of ones, with s = 9. At Percent 100 the centre is 9
// and the eight neighbours are -1, for a total of 1. At Percent 50 the centre is 18 and the total
// is 10.
void TConvFilter::SetupSharpen(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent) {
  const Extended p = PercentFactor(percent);
  TKernel k = DistributionKernel(shape, useDistance, stdDeviation);
  const std::int64_t s = WeightSum(k);
  Negate(k);
  Centre(k) = RoundWeight(p * s, "Percent");
  Commit(k);
}

// Unlike Sharpen, the centre comes from the sum without the old centre, plus 1. At Percent 100 the
// weights total exactly 1 whatever the kernel: p(s - c0 + 1) - (s - c0).
void TConvFilter::SetupDetail(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent) {
  const Extended p = PercentFactor(percent);
  TKernel k = DistributionKernel(shape, useDistance, stdDeviation);
  const std::int64_t s = WeightSum(k), c0 = Centre(k);
  Negate(k);
  Centre(k) = RoundWeight(p * (s - c0 + 1), "Percent");
  Commit(k);
}

// Weights stay positive and only the centre grows, by (p - 1)·s. Percent 100 leaves the plain
// kernel. Percent 50 adds s, so the pixel itself carries more than half of the total 2s. Percent
// above 100 lowers the centre, possibly below 0.
void TConvFilter::SetupSmooth(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent) {
  const Extended p = PercentFactor(percent);
  TKernel k = DistributionKernel(shape, useDistance, stdDeviation);
  const std::int64_t s = WeightSum(k);
  Centre(k) = CentreWeight(Centre(k) + static_cast<std::int64_t>(RoundWeight((p - 1) * s, "Percent")));
  Commit(k);
}

void TConvFilter::SetupContour(TDistributionShape shape, bool useDistance, Extended stdDeviation, Extended percent,
                               bool whiteBackground) {
  // Called only to reject a bad Percent; here Factor is Percent itself, not 100 / Percent.
  PercentFactor(percent);
  TKernel k = DistributionKernel(shape, useDistance, stdDeviation);
  const std::int64_t s = WeightSum(k), c0 = Centre(k);
  Negate(k);
  // The weights add up to 1: flat areas keep their value before scaling.
  Centre(k) = CentreWeight(-c0 + s + 1);
  // White: the bias term is 255, so the output is 255 plus Percent times the normalised sum, and
  // negative responses darken it. Black: no bias, and the sign of the response is flipped.
  if (whiteBackground) {
    k.bias = 100;
    k.factor = percent;
  } else {
    k.bias = 0;
    k.factor = -percent;
  }
  Commit(k);
}

void TConvFilter::SetupBlur(Extended radius, Extended percent) {
  const Extended p = PercentFactor(percent);
  if (!std::isfinite(radius)) RaiseInvalid("Radius");
  // Checked before nearbyint so that the cast to int stays in range.
  if (std::fabs(radius) > 1000) RaiseWidth();
  const int c = static_cast<int>(std::nearbyint(radius));
  const int size = 2 * c + 1;
  // Example: radius 3.4 rounds to c = 3, giving a 7 x 7 kernel. Radius 49.6 would need 101 cells.
  // A radius of -1 or less gives a size below 1.
  if (size < 1 || size > 99) RaiseWidth();
  TKernel k;
  k.width = k.height = size;
  k.weights.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  k.xOffset = -(size / 2);
  k.yOffset = -(size / 2);
  // A ring of 360 hits; cells hit by several angles weigh more.
  for (int i = 0; i <= 359; ++i) {
    const Extended theta = i * kPi / 180;
    // The column comes from sine and the row from cosine. Example: radius 2 at i = 0 hits column
    // 2, row 4, the bottom middle cell.
    const int col = static_cast<int>(std::nearbyint(radius * std::sin(theta))) - k.xOffset;
    const int row = static_cast<int>(std::nearbyint(radius * std::cos(theta))) - k.yOffset;
    if (col >= 0 && col < size && row >= 0 && row < size) k.At(col, row) += 1;
  }
  // The ring's hits total 360 when all land inside. Percent 100 keeps just the ring. Percent 50
  // adds 360 to the centre, as much as the whole ring.
  Centre(k) = CentreWeight(Centre(k) + static_cast<std::int64_t>(RoundWeight((p - 1) * 360, "Percent")));
  Commit(k);
}
