// Tiled bilinear sampling, shared by Fisheye and Swirl.
#include <cmath>

#include "effects.h"

namespace {

// floor(f) wrapped into 0..n-1, for any finite f.
inline int WrapIndex(float f, int n) {
  if (f >= 0 && f < static_cast<float>(n)) return static_cast<int>(f);
  double m = std::fmod(static_cast<double>(f), static_cast<double>(n));
  if (m < 0) m += n;
  const int i = static_cast<int>(m);
  return i >= n ? 0 : i;
}

// Nearest whole number, halves to even, limited to 0..255. Adding and taking
// away 2^23 rounds a float in 0..2^23 in the processor's rounding mode.
inline std::uint8_t RoundChannel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 255) return 255;
  const float r = (v + 8388608.0f) - 8388608.0f;
  return static_cast<std::uint8_t>(r);
}

// floor(f) of a finite float.
inline float FloorOf(float f) {
  if (f > -2e9f && f < 2e9f) {
    const float t = static_cast<float>(static_cast<long>(f));
    return t > f ? t - 1 : t;
  }
  return std::floor(f);
}

}  // namespace

void SampleBilinear(const TFastBMP& source, float sx, float sy, TRGB background, std::uint8_t* out) {
  const int width = source.Width(), height = source.Height();
  if (!std::isfinite(sx) || !std::isfinite(sy) || width <= 0 || height <= 0) {
    out[0] = static_cast<std::uint8_t>(BlueOf(background));
    out[1] = static_cast<std::uint8_t>(GreenOf(background));
    out[2] = static_cast<std::uint8_t>(RedOf(background));
    return;
  }
  // The cell is found with floor, so coordinates between -1 and 0 fall between
  // the last and the first column (row) like every other negative coordinate.
  const float x0 = FloorOf(sx), y0 = FloorOf(sy);
  const float fx = sx - x0, fy = sy - y0;
  const float wx0 = 1 - fx, wx1 = fx, wy0 = 1 - fy, wy1 = fy;
  const int tx = WrapIndex(x0, width), ty = WrapIndex(y0, height);
  const int tx1 = tx + 1 == width ? 0 : tx + 1;
  const int ty1 = ty + 1 == height ? 0 : ty + 1;
  const std::uint8_t* p00 = source.Pixel(tx, ty);
  const std::uint8_t* p10 = source.Pixel(tx1, ty);
  const std::uint8_t* p01 = source.Pixel(tx, ty1);
  const std::uint8_t* p11 = source.Pixel(tx1, ty1);
  const float w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
  for (int c = 0; c < 3; ++c) out[c] = RoundChannel(w00 * p00[c] + w10 * p10[c] + w01 * p01[c] + w11 * p11[c]);
}
