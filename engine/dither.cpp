// Dithered write into a paletted image: serpentine Floyd-Steinberg error
// diffusion with a limit on the diffused error.
#include <algorithm>

#include "dither_state.h"
#include "pixel_graphic.h"

// Error limit used when the limit is automatic, chosen by palette kind: finer grey palettes get
// very small limits, black-and-white gets 255, and any other value gives 0.
int AutoDitherErrorLimit(std::uint8_t paletteIdent) {
  switch (static_cast<TPaletteIdent>(paletteIdent)) {
    case pBlackWhite: return 255;
    case pSysGray4:
    case pSys16:
    case pGray4: return 128;
    case pGray236: return 3;
    case pGray256: return 2;
    case pSpecial125:
    case pSpecial252: return 104;
    case pSpecial216: return 86;
    case pNone:
    case pTrueColor:
    case pUnknown:
    case pGray16: return 32;
    default: return 0;
  }
}

// Maps an error e to the error actually passed on: e itself below the limit and the limit from
// there up. With soft, e/2 + limit/4 is used from limit/2 to 3*limit/2 (below 255). For example,
// limit 32 soft gives 16..32 for e = 16..48, and 32 for e = 60. The negative half mirrors the
// positive.
void BuildDitherLimitTable(int limit, bool soft, std::int32_t* table) {
  std::int32_t* l = table + 255;  // l[e] for e = -255..255
  for (int e = 0; e <= 255; ++e) l[e] = e;
  if (limit != 255)
    for (int e = limit; e <= 255; ++e) l[e] = limit;
  if (soft)
    for (int e = limit / 2; e <= (3 * limit) / 2 && e < 255; ++e) l[e] = e / 2 + limit / 4;
  for (int e = 1; e <= 255; ++e) l[-e] = -l[e];
}

namespace {

// Accumulator / 16, rounded to the nearest integer, halves away from zero;
// kept within the table.
inline int ErrorOf(std::int32_t acc) {
  const std::int32_t sign = acc >> 31;  // 0 or -1
  // Rounds the magnitude so rounding is symmetric: acc = -24 gives (24 + 8) >> 4 = 2, and the sign
  // is then restored to -2, which is -1.5 rounded away from zero.
  const std::int32_t magnitude = ((acc ^ sign) - sign + 8) >> 4;
  const int e = (magnitude ^ sign) - sign;
  return e < -255 ? -255 : (e > 255 ? 255 : e);
}

// Writes a palette index into a row (1, 4 or 8 bit).
inline void PutIndex(std::uint8_t* row, TColorResolution res, int x, std::uint32_t index) {
  switch (res) {
    case cr8Bit: row[x] = static_cast<std::uint8_t>(index); break;
    // Even x goes in the high nibble and odd x in the low one; the other nibble is kept.
    case cr4Bit: {
      std::uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<std::uint8_t>((b & 0xF0) | (index & 0x0F))
                  : static_cast<std::uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
      break;
    }
    // In 1-bit rows the leftmost pixel is the most significant bit; only index 1 sets the bit, and
    // any other index clears it.
    default: {
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
      row[x >> 3] = index == 1 ? static_cast<std::uint8_t>(row[x >> 3] | mask)
                               : static_cast<std::uint8_t>(row[x >> 3] & ~mask);
      break;
    }
  }
}

inline int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

void TPixelGraphic::DitherBegin() {
  fDither = std::make_unique<TDitherState>();
  const std::size_t cells = 3 * (static_cast<std::size_t>(fWidth) + 2);
  fDither->rows[0].assign(cells, 0);
  fDither->rows[1].assign(cells, 0);
  fDither->current = 0;

  // A palette counts as grey only when every entry has equal channels; a 24-bit image never does.
  fIsGrayPalette = fColorResolution != cr24Bit;
  for (TRGB c : fPalette)
    if (RedOf(c) != GreenOf(c) || GreenOf(c) != BlueOf(c)) fIsGrayPalette = false;

  int limit = DitherErrorLimit;
  bool soft = DitherErrorLimitSoft;
  // Automatic mode takes the limit from the palette kind and always uses the soft knee.
  if (DitherErrorLimitAuto) {
    limit = AutoDitherErrorLimit(fPaletteIdent);
    soft = true;
  }
  BuildDitherLimitTable(limit, soft, fDither->limit);
}

// Called once per finished row, so the errors spread downwards are read by the following row.
void TPixelGraphic::DitherNextRow() {
  if (!fDither) return;
  // The next row becomes current; the old current row, cleared, becomes next.
  fDither->current ^= 1;
  auto& next = fDither->rows[fDither->current ^ 1];
  std::fill(next.begin(), next.end(), 0);
}

void TPixelGraphic::DitherPixel(int x, int y, TRGB colour) {
  // Falls back to a plain SetColor when no dithering is running, the pixel is outside the image,
  // or the image is 24-bit.
  if (!fDither || x < 0 || x >= fWidth || y < 0 || y >= fHeight || fColorResolution == cr24Bit) {
    SetColor(x, y, colour);
    return;
  }
  std::int32_t* cur = fDither->rows[fDither->current].data();
  std::int32_t* next = fDither->rows[fDither->current ^ 1].data();
  const std::int32_t* l = fDither->limit + 255;
  // On odd rows the 7/16 share goes to the left neighbour and the diagonal shares swap sides.
  const int ahead = (y & 1) ? -3 : 3;  // in accumulator units: one cell is three channels
  const int at = 3 * (x + 1);
  // Rows are stored bottom-up: y = 0 is the last line of the buffer.
  std::uint8_t* row = fBits.get() + fBytesPerLine * (fHeight - 1 - y);

  auto entryOf = [&](std::uint32_t index) -> TRGB {
    // With a true-colour palette, an index past the table is taken as the colour itself.
    if (index >= fPalette.size() && fPaletteIdent == pTrueColor) return index;
    return IndexColor(index);
  };
  // Weights 7, 1, 5 and 3 in sixteenths (ErrorOf divides by 16): 7 goes to the next pixel on this
  // row; 1, 5 and 3 go ahead, below and behind on the next row.
  auto spread = [&](int ch, int err) {
    cur[at + ahead + ch] += 7 * err;
    next[at + ahead + ch] += err;
    next[at + ch] += 5 * err;
    next[at - ahead + ch] += 3 * err;
  };

  if (fIsGrayPalette) {
    // One error only, kept in the green accumulators.
    const int v = Clamp255(GrayValue(colour, fRGBWeighting) / 3 + l[ErrorOf(cur[at + 1])]);
    const std::uint32_t index = ColorToIndex(RGBOf(v, v, v));
    PutIndex(row, fColorResolution, x, index);
    spread(1, v - static_cast<int>(GreenOf(entryOf(index))));
    return;
  }
  // Each channel adds its own limited error before the palette entry is chosen; the difference
  // from that entry is what spreads.
  const int vr = Clamp255(static_cast<int>(RedOf(colour)) + l[ErrorOf(cur[at])]);
  const int vg = Clamp255(static_cast<int>(GreenOf(colour)) + l[ErrorOf(cur[at + 1])]);
  const int vb = Clamp255(static_cast<int>(BlueOf(colour)) + l[ErrorOf(cur[at + 2])]);
  const std::uint32_t index = ColorToIndex(RGBOf(vr, vg, vb));
  PutIndex(row, fColorResolution, x, index);
  const TRGB chosen = entryOf(index);
  spread(0, vr - static_cast<int>(RedOf(chosen)));
  spread(1, vg - static_cast<int>(GreenOf(chosen)));
  spread(2, vb - static_cast<int>(BlueOf(chosen)));
}

// After this, DitherPixel writes with SetColor.
void TPixelGraphic::DitherEnd() { fDither.reset(); }
