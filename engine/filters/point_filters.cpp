/*
 * Implements the point filters, where a pixel's result depends only on its colour. Each filter
 * maps one TRGB in FilterColor and a packed run of blue, green, red bytes in FilterBGR, and both
 * paths give the same bytes. The table filters read their three public 256-entry tables on every
 * call, so a table changed between calls applies to the next one. TColorMemo is a direct-mapped
 * cache of 65536 slots, filled by Store and queried by Find.
 */
#include "point_filters.h"

#include <cstring>

#include "color_spaces.h"
#include "pixel_graphic.h"

// ------------------------------------------------------------------ memo

void TColorMemo::Clear() {
  // Both arrays are allocated on first use. Zeroed keys lack kValid, which every stored key
  // carries, so no slot matches until Store fills it, and the values need no reset.
  if (!fKeys) {
    fKeys = std::make_unique<std::uint32_t[]>(std::size_t{1} << kBits);
    fValues = std::make_unique<std::uint32_t[]>(std::size_t{1} << kBits);
  }
  std::memset(fKeys.get(), 0, sizeof(std::uint32_t) << kBits);
}

void TColorMemo::Store(TRGB colour, TRGB result) {
  if (!fKeys) Clear();
  const std::uint32_t slot = Slot(colour);
  // A colour that lands in an occupied slot replaces the earlier entry, and Find then misses on
  // the older colour.
  fKeys[slot] = colour | kValid;
  fValues[slot] = result;
}

// ------------------------------------------------------------ point filter

TRGB TPointFilter::FilterPixel(int x, int y) { return FilterColor(Source->Colors(x, y)); }

// --------------------------------------------------------------- grayscale

namespace {

// The weights sum to 3000, so the sum over 1000 is three times the gray: white gives 765000 / 1000
// = 765, and 765 / 3 = 255.
inline unsigned GrayOf(unsigned r, unsigned g, unsigned b, bool weighted) {
  // GrayValue div 3, written out so the row loop needs no call.
  return weighted ? (897 * r + 1761 * g + 342 * b) / 1000 / 3 : (r + g + b) / 3;
}

}  // namespace

TRGB TGrayScaleFilter::FilterColor(TRGB colour) {
  const unsigned g = static_cast<unsigned>(GrayValue(colour, RGBWeighting)) / 3;
  return RGBOf(g, g, g);
}

bool TGrayScaleFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  if (RGBWeighting) {
    for (std::size_t i = 0; i < n; i += 3) {
      // Source bytes are blue, green, red, so the red argument is src[i + 2].
      const auto g = static_cast<std::uint8_t>(GrayOf(src[i + 2], src[i + 1], src[i], true));
      dst[i] = dst[i + 1] = dst[i + 2] = g;
    }
  } else {
    for (std::size_t i = 0; i < n; i += 3) {
      const auto g = static_cast<std::uint8_t>(GrayOf(src[i + 2], src[i + 1], src[i], false));
      dst[i] = dst[i + 1] = dst[i + 2] = g;
    }
  }
  return true;
}

// ---------------------------------------------------------------- negative

TRGB TNegativeFilter::FilterColor(TRGB colour) { return (~colour) & 0xFFFFFFu; }

bool TNegativeFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  // Inverting every byte equals inverting each channel, so the loop ignores pixel boundaries.
  for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<std::uint8_t>(255 - src[i]);
  return true;
}

// ------------------------------------------------------------ table family

TXXXFilter::TXXXFilter() {
  // Identity tables make a new filter leave every colour unchanged.
  for (int i = 0; i < 256; ++i) Table1[i] = Table2[i] = Table3[i] = static_cast<std::uint8_t>(i);
}

TRGB TRGBFilter::FilterColor(TRGB colour) {
  return RGBOf(Table1[RedOf(colour)], Table2[GreenOf(colour)], Table3[BlueOf(colour)]);
}

bool TRGBFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    const std::uint8_t b = src[i], g = src[i + 1], r = src[i + 2];
    // Table3 serves blue, Table2 green and Table1 red, as in FilterColor.
    dst[i] = Table3[b];
    dst[i + 1] = Table2[g];
    dst[i + 2] = Table1[r];
  }
  return true;
}

TRGB TCMYFilter::FilterColor(TRGB colour) {
  std::uint8_t c, m, y, r, g, b;
  RGBToCMY(static_cast<std::uint8_t>(RedOf(colour)), static_cast<std::uint8_t>(GreenOf(colour)),
                static_cast<std::uint8_t>(BlueOf(colour)), c, m, y);
  CMYToRGB(Table1[c], Table2[m], Table3[y], r, g, b);
  return RGBOf(r, g, b);
}

bool TCMYFilter::FilterBGR(const std::uint8_t* src, std::uint8_t* dst, int count) {
  // Both directions are 255 - x, so each channel goes through one composed table.
  std::uint8_t red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) {
    // With identity tables, red[i] = 255 - (255 - i) = i. The tables are rebuilt on every call, so
    // edits show on the next row.
    red[i] = static_cast<std::uint8_t>(255 - Table1[255 - i]);
    green[i] = static_cast<std::uint8_t>(255 - Table2[255 - i]);
    blue[i] = static_cast<std::uint8_t>(255 - Table3[255 - i]);
  }
  const std::size_t n = static_cast<std::size_t>(count) * 3;
  for (std::size_t i = 0; i < n; i += 3) {
    const std::uint8_t b = src[i], g = src[i + 1], r = src[i + 2];
    dst[i] = blue[b];
    dst[i + 1] = green[g];
    dst[i + 2] = red[r];
  }
  return true;
}
