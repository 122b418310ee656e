// Mirroring in place: raw pixel values are swapped, the palette stays.
#include <algorithm>
#include <utility>

#include "geometry_rows.h"
#include "pixel_graphic.h"

namespace {

// Swaps the pixels of columns [xa, xb) between two rows (both the same layout).
void SwapColumns(std::uint8_t* a, std::uint8_t* b, int bitCount, int xa, int xb) {
  if (xa >= xb) return;
  if (bitCount >= 8) {
    const int bytes = bitCount / 8;
    std::swap_ranges(a + static_cast<std::int64_t>(xa) * bytes, a + static_cast<std::int64_t>(xb) * bytes,
                     b + static_cast<std::int64_t>(xa) * bytes);
    return;
  }
  // 1 and 4 bit: whole bytes in the middle, masked bits at both ends.
  const std::int64_t bitA = static_cast<std::int64_t>(xa) * bitCount, bitB = static_cast<std::int64_t>(xb) * bitCount;
  const std::int64_t firstByte = bitA >> 3, lastByte = (bitB - 1) >> 3;
  for (std::int64_t i = firstByte; i <= lastByte; ++i) {
    unsigned mask = 0xFF;
    if (i == firstByte) mask &= 0xFFu >> (bitA & 7);
    if (i == lastByte) mask &= (0xFF00u >> (((bitB - 1) & 7) + 1)) & 0xFF;
    const std::uint8_t va = a[i], vb = b[i];
    a[i] = static_cast<std::uint8_t>((va & ~mask) | (vb & mask));
    b[i] = static_cast<std::uint8_t>((vb & ~mask) | (va & mask));
  }
}

void ReverseRow(std::uint8_t* row, TColorResolution res, int width) {
  switch (res) {
    case cr24Bit: {
      std::uint8_t* l = row;
      std::uint8_t* r = row + 3 * static_cast<std::int64_t>(width - 1);
      for (; l < r; l += 3, r -= 3) {
        std::swap(l[0], r[0]);
        std::swap(l[1], r[1]);
        std::swap(l[2], r[2]);
      }
      break;
    }
    case cr8Bit: std::reverse(row, row + width); break;
    case cr4Bit:
    case cr1Bit: {
      const int bits = res == cr4Bit ? 4 : 1;
      const unsigned pixelMask = (1u << bits) - 1;
      auto get = [&](int x) {
        const int shift = 8 - bits - (x * bits) % 8;
        return (row[(x * bits) >> 3] >> shift) & pixelMask;
      };
      auto set = [&](int x, unsigned v) {
        const int shift = 8 - bits - (x * bits) % 8;
        std::uint8_t& b = row[(x * bits) >> 3];
        b = static_cast<std::uint8_t>((b & ~(pixelMask << shift)) | (v << shift));
      };
      for (int j = 0; j < width / 2; ++j) {
        const unsigned l = get(j), r = get(width - 1 - j);
        set(j, r);
        set(width - 1 - j, l);
      }
      break;
    }
  }
}

}  // namespace

void TPixelGraphic::MirrorHorizontal() {
  if (Empty()) return;
  geometry::TProgressScope progress(*this);
  for (int y = 0; y < fHeight; ++y) {
    ReverseRow(ScanLine(y), fColorResolution, fWidth);
    if (Progress(y, fHeight - 1)) break;
  }
  progress.Finish();
}

void TPixelGraphic::MirrorVertical() {
  if (Empty()) return;
  geometry::TProgressScope progress(*this);
  // Column by column as far as progress and Abort are concerned, but done in
  // blocks of columns so that whole row pieces move at once; columns of a
  // block after the one at which a handler aborts are swapped back.
  const int bits = BitCount();
  const int block = bits == 1 ? 512 : 64;
  for (int xa = 0; xa < fWidth; xa += block) {
    const int xb = std::min(fWidth, xa + block);
    for (int j = 0; j < fHeight / 2; ++j) SwapColumns(ScanLine(j), ScanLine(fHeight - 1 - j), bits, xa, xb);
    for (int x = xa; x < xb; ++x) {
      if (Progress(x, fWidth - 1)) {
        for (int j = 0; j < fHeight / 2; ++j) SwapColumns(ScanLine(j), ScanLine(fHeight - 1 - j), bits, x + 1, xb);
        progress.Finish();
        return;
      }
    }
  }
  progress.Finish();
}
