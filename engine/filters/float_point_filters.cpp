// The table filters that convert each colour through a floating-point colour
// space (YCbCr, HLS, HSV), and brightness/contrast/gamma.
#include <cstring>

#include "color_spaces.h"
#include "pixel_graphic.h"
#include "point_filters.h"

namespace {

// c / 255 for every byte, computed as the multiplication the conversions use.
struct TUnitTable {
  Extended v[256];
  TUnitTable() {
    // Indexing this table replaces a multiplication per channel in the conversions below.
    for (int i = 0; i < 256; ++i) v[i] = i * kOneBy255;
  }
};
const TUnitTable kUnit;

inline TRGB PackRounded(Extended r, Extended g, Extended b) {
  return RGBOf(ClampRound(r * 255), ClampRound(g * 255), ClampRound(b * 255));
}

// Runs `compute` over a row, remembering results per colour.
template <class Compute>
void MapRowMemo(const std::uint8_t* src, std::uint8_t* dst, int count, TColorMemo& memo, Compute compute) {
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  // Consecutive pixels of the same colour reuse lastOut without a memo lookup.
  TRGB lastIn = 0xFFFFFFFFu, lastOut = 0;
  for (std::size_t i = 0; i < n; i += 3) {
    const TRGB c = RGBOf(src[i + 2], src[i + 1], src[i]);
    if (c != lastIn) {
      if (!memo.Find(c, lastOut)) {
        lastOut = compute(c);
        memo.Store(c, lastOut);
      }
      lastIn = c;
    }
    // Each pixel's bytes are read before its output is written, so src and dst may overlap
    // exactly.
    dst[i] = static_cast<std::uint8_t>(BlueOf(lastOut));
    dst[i + 1] = static_cast<std::uint8_t>(GreenOf(lastOut));
    dst[i + 2] = static_cast<std::uint8_t>(RedOf(lastOut));
  }
}

}  // namespace

// ------------------------------------------------------------ XXX in float

void TFloatXXXFilter::Prepare(TPixelGraphic* source) {
  TXXXFilter::Prepare(source);
  // Remembered results belong to the tables they were computed with, so they are dropped and the
  // tables copied at each run start.
  fMemo.Clear();
  std::memcpy(fMemoTables[0], Table1, 256);
  std::memcpy(fMemoTables[1], Table2, 256);
  std::memcpy(fMemoTables[2], Table3, 256);
}

void TFloatXXXFilter::CheckMemo() {
  // The tables may be changed between calls: remembered results of other
  // tables are dropped.
  if (std::memcmp(fMemoTables[0], Table1, 256) != 0 || std::memcmp(fMemoTables[1], Table2, 256) != 0 ||
      std::memcmp(fMemoTables[2], Table3, 256) != 0) {
    fMemo.Clear();
    std::memcpy(fMemoTables[0], Table1, 256);
    std::memcpy(fMemoTables[1], Table2, 256);
    std::memcpy(fMemoTables[2], Table3, 256);
  }
}

template <class Compute>
void TFloatXXXFilter::MapRow(const std::uint8_t* src, std::uint8_t* dst, int count, Compute compute) {
  // Checked once per row, so tables changed between rows never serve stale results.
  CheckMemo();
  MapRowMemo(src, dst, count, fMemo, compute);
}

bool TYCbCrFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  MapRow(src, dst, count, [this](TRGB c) { return Compute(c); });
  return true;
}

bool THLSFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  MapRow(src, dst, count, [this](TRGB c) { return Compute(c); });
  return true;
}

bool THSVFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  MapRow(src, dst, count, [this](TRGB c) { return Compute(c); });
  return true;
}

TRGB TYCbCrFilter::Compute(TRGB colour) const {
  Extended y, cb, cr, r, g, b;
  RGBToYCbCr(kUnit.v[RedOf(colour)], kUnit.v[GreenOf(colour)], kUnit.v[BlueOf(colour)], y, cb, cr);
  const Extended y1 = LookupInterpolated(Table1, y * 255) * kOneBy255;
  // Cb and Cr are shifted by 0.5 to index the table and then shifted back.
  const Extended cb1 = LookupInterpolated(Table2, (cb + 0.5L) * 255) * kOneBy255 - 0.5L;
  const Extended cr1 = LookupInterpolated(Table3, (cr + 0.5L) * 255) * kOneBy255 - 0.5L;
  YCbCrToRGB(y1, cb1, cr1, r, g, b);
  return PackRounded(r, g, b);
}

TRGB THLSFilter::Compute(TRGB colour) const {
  Extended h, l, s, r, g, b;
  RGBToHLS(kUnit.v[RedOf(colour)], kUnit.v[GreenOf(colour)], kUnit.v[BlueOf(colour)], h, l, s);
  // An undefined hue bypasses the hue table and stays undefined.
  if (h != HueUndefined) h = LookupHue(Table1, h);
  l = LookupInterpolated(Table2, l * 255) * kOneBy255;
  s = LookupInterpolated(Table3, s * 255) * kOneBy255;
  // A grey stays grey, and the way back never sees a hue without saturation.
  if (s == 0 || h == HueUndefined) {
    s = 0;
    h = HueUndefined;
  }
  HLSToRGB(h, l, s, r, g, b);
  return PackRounded(r, g, b);
}

TRGB THSVFilter::Compute(TRGB colour) const {
  Extended h, s, v, r, g, b;
  RGBToHSV(kUnit.v[RedOf(colour)], kUnit.v[GreenOf(colour)], kUnit.v[BlueOf(colour)], h, s, v);
  if (h != HueUndefined) h = LookupHue(Table1, h);
  s = LookupInterpolated(Table2, s * 255) * kOneBy255;
  // Saturation is tested before the V table, so a change to V alone never affects greyness.
  if (s == 0 || h == HueUndefined) {
    s = 0;
    h = HueUndefined;
  }
  v = LookupInterpolated(Table3, v * 255) * kOneBy255;
  HSVToRGB(h, s, v, r, g, b);
  return PackRounded(r, g, b);
}

// ----------------------------------------------------- brightness, contrast, gamma

void TBCGFilter::BuildTable() {
  // Brightness is a percent of 255, so 10 adds 25.5.
  const Extended brightness = static_cast<Extended>(Brightness) * 255 * 0.01L;
  for (int i = 0; i < 256; ++i) {
    // Gamma is applied first, then contrast around 127.5, then brightness. Example: level 255 with
    // gamma 1 and contrast 2 gives 382.5, which is limited to 256 before ClampRound.
    Extended v = Power(kUnit.v[i], Gamma) * 255;
    v = (v - 127.5L) * Contrast + 127.5L;
    v = v + brightness;
    // Limited before rounding so the conversion to an integer cannot overflow.
    if (!(v >= -1)) v = -1;  // also NaN
    if (v > 256) v = 256;
    Table[i] = ClampRound(v);
  }
  // The table has just changed, so remembered YCbCr results are dropped and the new table
  // recorded.
  fMemo.Clear();
  std::memcpy(fMemoTable, Table, 256);
}

void TBCGFilter::Prepare(TPixelGraphic* source) {
  TPointFilter::Prepare(source);
  BuildTable();
}

TRGB TBCGFilter::ComputeY(TRGB colour) const {
  Extended y, cb, cr, r, g, b;
  RGBToYCbCr(kUnit.v[RedOf(colour)], kUnit.v[GreenOf(colour)], kUnit.v[BlueOf(colour)], y, cb, cr);
  const Extended y1 = LookupInterpolated(Table, y * 255) * kOneBy255;
  YCbCrToRGB(y1, cb, cr, r, g, b);
  return PackRounded(r, g, b);
}

TRGB TBCGFilter::FilterColor(TRGB colour) {
  // With UseY only the luminance goes through the table, and Cb and Cr pass through unchanged.
  if (UseY) return ComputeY(colour);
  return RGBOf(Table[RedOf(colour)], Table[GreenOf(colour)], Table[BlueOf(colour)]);
}

bool TBCGFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  if (UseY) {
    if (std::memcmp(fMemoTable, Table, 256) != 0) {
      fMemo.Clear();
      std::memcpy(fMemoTable, Table, 256);
    }
    MapRowMemo(src, dst, count, fMemo, [this](TRGB c) { return ComputeY(c); });
    return true;
  }
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  // Every channel uses the same table, so the bytes map directly without regard to their order.
  for (std::size_t i = 0; i < n; ++i) dst[i] = Table[src[i]];
  return true;
}
