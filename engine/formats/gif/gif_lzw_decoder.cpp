#include "formats/gif/gif_lzw_decoder.h"

#include <algorithm>
#include <cstring>

TGifLzwDecoder::TGifLzwDecoder(const std::uint8_t* data, std::size_t size, int minCodeSize,
                               const std::uint8_t (&literalMap)[4096])
    : fData(data), fSize(size), fLiteral(literalMap) {
  // Larger sizes would make the clear code reach past the 4096-entry tables.
  fValid = minCodeSize >= 1 && minCodeSize <= 11;
  if (!fValid) {
    fFinal = TStatus::Corrupt;
    return;
  }
  fMinCodeSize = minCodeSize;
  fClear = 1 << minCodeSize;
  fEnd = fClear + 1;
  fCodeSize = minCodeSize + 1;
  fCodeMask = (1 << fCodeSize) - 1;
  fLimit = 1 << fCodeSize;
  fNext = fClear + 2;
}

int TGifLzwDecoder::ReadCode() {
  while (fBitCount < fCodeSize) {
    if (fPos >= fSize) return -1;
    fBitBuffer |= static_cast<std::uint32_t>(fData[fPos++]) << fBitCount;
    fBitCount += 8;
  }
  const int code = static_cast<int>(fBitBuffer & static_cast<std::uint32_t>(fCodeMask));
  fBitBuffer >>= fCodeSize;
  fBitCount -= fCodeSize;
  return code;
}

TGifLzwDecoder::TStatus TGifLzwDecoder::NextString() {
  for (;;) {
    const int code = ReadCode();
    if (code < 0) return TStatus::EndOfData;
    if (code == fClear) {
      fCodeSize = fMinCodeSize + 1;
      fCodeMask = (1 << fCodeSize) - 1;
      fLimit = 1 << fCodeSize;
      fNext = fClear + 2;
      fHavePrev = false;
      continue;
    }
    if (code == fEnd) return TStatus::EndCode;
    if (!fHavePrev) {
      // First code of the data or after a clear: a plain literal, no new entry.
      if (code > fEnd) return TStatus::Corrupt;
      fFirstChar = fLiteral[code];
      fStack[--fStackPos] = fFirstChar;
      fPrev = code;
      fHavePrev = true;
      return TStatus::Ok;
    }
    // A code beyond the next free one refers to nothing the encoder can have made.
    if (code > fNext) return TStatus::Corrupt;
    int c = code;
    if (code == fNext) {
      fStack[--fStackPos] = fFirstChar;
      c = fPrev;
    }
    // Every entry's prefix is below the entry, so a chain is shorter than the table.
    while (c >= fClear) {
      if (fStackPos <= 1) return TStatus::Corrupt;
      fStack[--fStackPos] = fSuffix[c];
      c = fPrefix[c];
    }
    fFirstChar = fLiteral[c];
    fStack[--fStackPos] = fFirstChar;
    if (fNext < kTableSize) {
      fSuffix[fNext] = fFirstChar;
      fPrefix[fNext] = static_cast<std::uint16_t>(fPrev);
      ++fNext;
      if (fNext >= fLimit && fLimit < kTableSize) {
        fLimit <<= 1;
        ++fCodeSize;
        fCodeMask = (1 << fCodeSize) - 1;
      }
    }
    fPrev = code;
    return TStatus::Ok;
  }
}

TGifLzwDecoder::TStatus TGifLzwDecoder::Fill(std::uint8_t* out, std::size_t count, std::size_t& filled) {
  filled = 0;
  while (filled < count) {
    if (fStackPos == kStackSize) {
      if (fFinal != TStatus::Ok) return fFinal;
      const TStatus s = NextString();
      if (s != TStatus::Ok) {
        fFinal = s;
        return s;
      }
    }
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(kStackSize - fStackPos), count - filled);
    std::memcpy(out + filled, fStack + fStackPos, n);
    fStackPos += static_cast<int>(n);
    filled += n;
  }
  return TStatus::Ok;
}
