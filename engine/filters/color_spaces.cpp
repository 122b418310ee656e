/*
 * Converts colours between RGB and HSV, HLS, CMY and YCbCr for the point filters, and reads values
 * through 256-entry tables. Greys carry HueUndefined as their hue, and both decoders raise
 * EPGSaturationHue when saturation is zero but a real hue is given, so a grey must keep
 * HueUndefined through a round trip. HueOf is shared by both encoders, and the lookups use FloorOf
 * from the header.
 */
#include "color_spaces.h"

#include <algorithm>
#include <cmath>

#include "pg_messages.h"

namespace {

// Hue of (r, g, b) from its largest channel and the spread d > 0.
Extended HueOf(Extended r, Extended g, Extended b, Extended max, Extended d) {
  Extended h;
  // Each maximum picks a sector. Red spans -60..60, green is centred on 120 and blue on 240. For
  // (1, 0.5, 0), red is largest, d = 1, and h = 30. Magenta (1, 0, 1) gives -60, which becomes
  // 300.
  if (r == max)
    h = (g - b) / d;
  else if (g == max)
    h = 2 + (b - r) / d;
  else
    h = 4 + (r - g) / d;
  h = h * 60;
  if (h < 0) h = h + 360;
  return h;
}

[[noreturn]] void RaiseSaturationHue() { throw EPGSaturationHue(EngineMessage(40)); }

}  // namespace

void RGBToHSV(Extended r, Extended g, Extended b, Extended& h, Extended& s, Extended& v) {
  const Extended max = std::max({r, g, b});
  const Extended min = std::min({r, g, b});
  v = max;
  // Black (max = 0) gets s = 0 instead of a division by zero, and with it HueUndefined.
  s = max != 0 ? (max - min) / max : 0;
  h = s == 0 ? HueUndefined : HueOf(r, g, b, max, max - min);
}

void HSVToRGB(Extended h, Extended s, Extended v, Extended& r, Extended& g, Extended& b) {
  if (s == 0) {
    if (h != HueUndefined) RaiseSaturationHue();
    r = g = b = v;
    return;
  }
  // Large hues are reduced with fmod first, so the loops below run only a few times.
  if (!std::isfinite(h)) h = 0;
  if (h >= 3600 || h < -3600) h = std::fmod(h, 360.0L);
  while (h >= 360) h -= 360;
  while (h < 0) h += 360;
  const Extended hh = h * kOneBy60;
  // For example, h = 200 gives hh ≈ 3.33, so sector i = 3 and f ≈ 0.33.
  int i = static_cast<int>(FloorOf(hh));
  const Extended f = hh - i;
  if (i > 5) i = 0;  // h just below 360 can land on 6 with f = 0
  const Extended p = v * (1 - s);
  const Extended q = v * (1 - s * f);
  const Extended t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
}

void RGBToHLS(Extended r, Extended g, Extended b, Extended& h, Extended& l, Extended& s) {
  const Extended max = std::max({r, g, b});
  const Extended min = std::min({r, g, b});
  l = (max + min) / 2;
  if (max == min) {
    s = 0;
    h = HueUndefined;
    return;
  }
  const Extended d = max - min;
  // For pure red (1, 0, 0): l = 0.5, d = 1 and s = 1 / 1 = 1.
  s = l <= 0.5L ? d / (max + min) : d / (2 - max - min);
  h = HueOf(r, g, b, max, d);
}

Extended HLSValue(Extended a, Extended b, Extended hue) {
  // Only one turn is corrected. Callers pass h ± 120 with h in 0..360, which lies in -120..480.
  if (hue > 360) hue = hue - 360;
  if (hue < 0) hue = hue + 360;
  if (hue < 60) return a + (b - a) * hue * kOneBy60;
  if (hue < 180) return b;
  if (hue < 240) return a + (b - a) * (240 - hue) * kOneBy60;
  return a;
}

void HLSToRGB(Extended h, Extended l, Extended s, Extended& r, Extended& g, Extended& b) {
  // For pure red, l = 0.5 and s = 1 give m2 = 1 and m1 = 0. Red is read at 120, which falls in the
  // flat part and gives 1. Green at 0 gives 0, and blue at -120 becomes 240, which gives 0.
  const Extended m2 = l <= 0.5L ? l * (1 + s) : l + s - l * s;
  const Extended m1 = 2 * l - m2;
  if (s != 0) {
    r = HLSValue(m1, m2, h + 120);
    g = HLSValue(m1, m2, h);
    b = HLSValue(m1, m2, h - 120);
    return;
  }
  if (h != HueUndefined) RaiseSaturationHue();
  r = g = b = l;
}

void RGBToCMY(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t& c, std::uint8_t& m, std::uint8_t& y) {
  c = static_cast<std::uint8_t>(255 - r);
  m = static_cast<std::uint8_t>(255 - g);
  y = static_cast<std::uint8_t>(255 - b);
}

void CMYToRGB(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
  r = static_cast<std::uint8_t>(255 - c);
  g = static_cast<std::uint8_t>(255 - m);
  b = static_cast<std::uint8_t>(255 - y);
}

void RGBToYCbCr(Extended r, Extended g, Extended b, Extended& y, Extended& cb, Extended& cr) {
  y = 0.299L * r + 0.587L * g + 0.114L * b;
  cb = -0.169L * r - 0.331L * g + 0.5L * b;
  cr = 0.5L * r - 0.419L * g - 0.081L * b;
}

void YCbCrToRGB(Extended y, Extended cb, Extended cr, Extended& r, Extended& g, Extended& b) {
  r = y + 1.403L * cr;
  g = y - 0.344L * cb - 0.714L * cr;
  b = y + 1.773L * cb;
}

Extended LookupInterpolated(const std::uint8_t* table, Extended v) {
  // floor(v) limited to 0..255 (NaN counts as 0).
  const int p = !(v >= 1) ? 0 : v >= 255 ? 255 : static_cast<int>(FloorOf(v));
  // Entry 255 has no right neighbour, so it is returned as it is.
  if (p > 254) return table[p];
  const Extended f = v - p;
  return (1 - f) * table[p] + f * table[p + 1];
}

Extended LookupHue(const std::uint8_t* table, Extended h) {
  // This maps a hue to a table position: 0° goes to 128 and 90° to 192. 180° lands on 256 and
  // wraps to 0.
  Extended x = (h + 180) * 256 * kOneBy360;
  if (x >= 256) x = x - 256;
  if (!(x >= 0 && x < 256)) {  // hue outside 0..360 from a direct caller
    x = std::fmod(x, 256.0L);
    if (x < 0) x += 256;
    if (!(x >= 0 && x < 256)) x = 0;
  }
  const int p = static_cast<int>(FloorOf(x));
  const int a = table[p];
  const int b = p > 254 ? table[0] : table[p + 1];
  // The two entries are brought within 128 steps of each other, so interpolation takes the short
  // way around the circle. a = 250 and b = 5 make b1 = 261; a = 5 and b = 250 make b1 = -6.
  int b1 = a - b <= 128 ? b : b + 256;
  if (a - b1 + 128 < 0) b1 = b1 - 256;
  const Extended f = x - p;
  const Extended x1 = (1 - f) * a + f * b1;
  // The position goes back to degrees: 128 gives 0° and 192 gives 90°.
  Extended result = x1 * 360 / 256 - 180;
  while (result >= 360) result -= 360;
  while (result < 0) result += 360;
  // A hue a hair below 0 becomes 360 when 360 is added: that is 0.
  if (result >= 360) result = 0;
  return result;
}

Extended Power(Extended base, Extended exponent) {
  // The exponent is tested first, so Power(0, 0) is 1.
  if (exponent == 0) return 1;
  if (base == 0) return 0;
  if (base < 0) throw EPixelGraphic("Invalid Argument");
  return std::exp(exponent * std::log(base));
}
