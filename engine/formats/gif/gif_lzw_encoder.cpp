/*
 * Compresses palette indices into a GIF LZW code stream. Encode grows the current prefix while the
 * pair of prefix and next pixel is found in an open-addressing hash table; otherwise it writes the
 * prefix, stores the pair under the next free code and restarts from the pixel. Output packs codes
 * least significant bit first into the caller's vector and adjusts the width after each write.
 */
#include "formats/gif/gif_lzw_encoder.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kMaxBits = 12;
constexpr int kMaxMaxCode = 1 << kMaxBits;  // 4096
constexpr int kHashSize = 5119;             // prime above 4096 * 1.25
constexpr int kHashShift = 4;

class TEncoder {
 public:
  TEncoder(int minCodeSize, std::vector<std::uint8_t>& out)
      : fOut(out),
        fInitBits(minCodeSize + 1),
        fClearCode(1 << minCodeSize),
        fEndCode(fClearCode + 1),
        fFreeCode(fClearCode + 2),
        fBits(fInitBits),
        fMaxCode(MaxCodeOf(fInitBits)) {
    std::fill(fHashKey, fHashKey + kHashSize, -1);
  }

  void Encode(const std::uint8_t* pixels, std::size_t count) {
    Output(fClearCode);
    int prefix = pixels[0];
    for (std::size_t n = 1; n < count; ++n) {
      const int pixel = pixels[n];
      // Putting the pixel above the 12-bit prefix gives each pair a distinct non-negative key, so
      // -1 can mark an empty slot: pixel 3 after prefix 5 gives 12293.
      const std::int32_t key = (pixel << kMaxBits) + prefix;
      // For pixels below 256 the primary slot stays below 4096, inside the table.
      int i = (pixel << kHashShift) ^ prefix;
      if (fHashKey[i] == key) {
        prefix = fHashCode[i];
        continue;
      }
      if (fHashKey[i] >= 0) {
        // Secondary probe: step back by a distance fixed for this key.
        const int step = i == 0 ? 1 : kHashSize - i;
        bool found = false;
        for (;;) {
          i -= step;
          if (i < 0) i += kHashSize;
          if (fHashKey[i] == key) {
            found = true;
            break;
          }
          // An empty slot ends the probe; i is then the slot where the new pair is stored.
          if (fHashKey[i] < 0) break;
        }
        if (found) {
          prefix = fHashCode[i];
          continue;
        }
      }
      Output(prefix);
      prefix = pixel;
      if (fFreeCode < kMaxMaxCode) {
        fHashCode[i] = static_cast<std::uint16_t>(fFreeCode++);
        fHashKey[i] = key;
      } else {
        // Table full: start over; the width shrinks after the clear code.
        std::fill(fHashKey, fHashKey + kHashSize, -1);
        fFreeCode = fClearCode + 2;
        fClearPending = true;
        // The clear code is written at the current width; because fClearPending is set, Output
        // returns to fInitBits only after writing it.
        Output(fClearCode);
      }
    }
    Output(prefix);
    Output(fEndCode);
  }

 private:
  static int MaxCodeOf(int bits) { return (1 << bits) - 1; }

  void Output(int code) {
    fAccumulator |= static_cast<std::uint32_t>(code) << fAccumulatedBits;
    fAccumulatedBits += fBits;
    while (fAccumulatedBits >= 8) {
      fOut.push_back(static_cast<std::uint8_t>(fAccumulator));
      fAccumulator >>= 8;
      fAccumulatedBits -= 8;
    }
    if (fClearPending) {
      fBits = fInitBits;
      fMaxCode = MaxCodeOf(fBits);
      fClearPending = false;
    } else if (fFreeCode > fMaxCode) {
      ++fBits;
      fMaxCode = fBits == kMaxBits ? kMaxMaxCode : MaxCodeOf(fBits);
    }
    // The end code flushes the last partial byte, its unused high bits zero.
    if (code == fEndCode && fAccumulatedBits > 0) {
      fOut.push_back(static_cast<std::uint8_t>(fAccumulator));
      fAccumulator = 0;
      fAccumulatedBits = 0;
    }
  }

  std::vector<std::uint8_t>& fOut;
  const int fInitBits;
  const int fClearCode;
  const int fEndCode;
  int fFreeCode;
  int fBits;
  int fMaxCode;
  bool fClearPending = false;
  std::uint32_t fAccumulator = 0;
  int fAccumulatedBits = 0;
  std::int32_t fHashKey[kHashSize];
  std::uint16_t fHashCode[kHashSize] = {};
};

}  // namespace

void GifLzwEncode(const std::uint8_t* pixels, std::size_t count, int minCodeSize, std::vector<std::uint8_t>& out) {
  if (count == 0) return;
  auto encoder = std::make_unique<TEncoder>(minCodeSize, out);
  encoder->Encode(pixels, count);
}
