// Colour-space conversions of the point filters and the table lookups they use.
// Channels are extended floats 0..1 unless said; hues are degrees 0 <= H < 360
// or HueUndefined.
#pragma once

#include <cmath>
#include <cstdint>

#include "pg_types.h"

// Hue of a colour without hue (grey).
constexpr Extended HueUndefined = 10000000000.0L;

constexpr Extended kOneBy255 = 1.0L / 255.0L;
constexpr Extended kOneBy60 = 1.0L / 60.0L;
constexpr Extended kOneBy360 = 1.0L / 360.0L;

void RGBToHSV(Extended r, Extended g, Extended b, Extended& h, Extended& s, Extended& v);
// Raises EPGSaturationHue (message 40) when s = 0 and the hue is defined.
void HSVToRGB(Extended h, Extended s, Extended v, Extended& r, Extended& g, Extended& b);
void RGBToHLS(Extended r, Extended g, Extended b, Extended& h, Extended& l, Extended& s);
// Raises EPGSaturationHue (message 40) when s = 0 and the hue is defined.
void HLSToRGB(Extended h, Extended l, Extended s, Extended& r, Extended& g, Extended& b);
Extended HLSValue(Extended a, Extended b, Extended hue);
void RGBToCMY(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t& c, std::uint8_t& m, std::uint8_t& y);
void CMYToRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b);
// Y in 0..1, Cb and Cr in -0.5..0.5.
void RGBToYCbCr(Extended r, Extended g, Extended b, Extended& y, Extended& cb, Extended& cr);
void YCbCrToRGB(Extended y, Extended cb, Extended cr, Extended& r, Extended& g, Extended& b);

// Linear interpolation in a 256-entry table at v (0..255); result 0..255.
Extended LookupInterpolated(const std::uint8_t* table, Extended v);
// Hue through a circular 256-entry table: index 128 stands for 0 degrees and
// one step for 360/256 degrees. Result reduced into 0 <= H < 360.
Extended LookupHue(const std::uint8_t* table, Extended h);

// Nearest whole number, halves to even (the processor's rounding), for
// |v| < 2^62. On x86 one FPU store does it; nearbyint elsewhere.
inline long long RoundHalfEven(Extended v) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
  long long r;
  __asm__("fistpll %0" : "=m"(r) : "t"(v) : "st");
  return r;
#else
  return static_cast<long long>(std::nearbyint(v));
#endif
}
// floor(v) for |v| < 2^62.
inline long long FloorOf(Extended v) {
  const long long r = RoundHalfEven(v);
  return r > v ? r - 1 : r;
}

// Round half to even, then limit to 0..255 (any value, also NaN, gives a byte).
inline std::uint8_t ClampRound(Extended v) {
  if (!(v > -1)) return 0;  // also NaN
  if (v >= 256) return 255;
  const long long r = RoundHalfEven(v);
  return static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}
// x^e: 1 for e = 0, 0 for x = 0, exp(e ln x) otherwise; a negative base
// raises EPixelGraphic "Invalid Argument".
Extended Power(Extended base, Extended exponent);
