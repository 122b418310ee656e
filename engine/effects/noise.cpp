// Colour and monochrome noise.
#include "effects.h"

namespace {

inline std::uint8_t ClampChannel(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace

void AddColorNoise(TFastBMP& bmp, int amount, TEffectRandom& random) {
  // Offsets run from -amount/2 to amount - 1 - amount/2; for example, amount 10 gives -5..4, and
  // amount 0 leaves pixels unchanged.
  const int half = amount / 2;
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint8_t* p = bmp.Scanline(y);
    for (int x = 0; x < bmp.Width(); ++x, p += 3) {
      // Three draws per pixel in the order blue, green, red, so a seeded run gives the same
      // picture.
      const int rb = random.Random(amount);
      const int rg = random.Random(amount);
      const int rr = random.Random(amount);
      p[0] = ClampChannel(p[0] + rb - half);
      p[1] = ClampChannel(p[1] + rg - half);
      p[2] = ClampChannel(p[2] + rr - half);
    }
  }
}

void AddMonoNoise(TFastBMP& bmp, int amount, TEffectRandom& random) {
  const int half = amount / 2;
  for (int y = 0; y < bmp.Height(); ++y) {
    std::uint8_t* p = bmp.Scanline(y);
    for (int x = 0; x < bmp.Width(); ++x, p += 3) {
      // One draw shared by all channels shifts brightness without changing hue, unless clamping
      // cuts a channel.
      const int d = random.Random(amount) - half;
      p[0] = ClampChannel(p[0] + d);
      p[1] = ClampChannel(p[1] + d);
      p[2] = ClampChannel(p[2] + d);
    }
  }
}
