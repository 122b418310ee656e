// Variable-length-code LZW decoder of GIF image data: codes packed least
// significant bit first, at most 12 bits, fixed 4096-entry tables.
#pragma once

#include <cstddef>
#include <cstdint>

class TGifLzwDecoder {
 public:
  enum class TStatus { Ok, EndCode, EndOfData, Corrupt };

  // data: the image's data sub-blocks joined, without length bytes.
  // minCodeSize: the byte before the data; sizes outside 1..11 are corrupt.
  // literalMap: value stored for each literal code (the caller folds codes
  // that the image's pixel format cannot hold).
  TGifLzwDecoder(const std::uint8_t* data, std::size_t size, int minCodeSize, const std::uint8_t (&literalMap)[4096]);

  bool ValidCodeSize() const { return fValid; }

  // Fills out[0..count) with pixel values. Returns Ok when all were filled;
  // otherwise `filled` tells how many were written before the data ended.
  TStatus Fill(std::uint8_t* out, std::size_t count, std::size_t& filled);

 private:
  static constexpr int kTableSize = 4096;
  static constexpr int kStackSize = kTableSize + 8;

  int ReadCode();
  TStatus NextString();  // decodes one code onto the stack

  const std::uint8_t* fData;
  std::size_t fSize;
  std::size_t fPos = 0;
  std::uint32_t fBitBuffer = 0;
  int fBitCount = 0;

  bool fValid = false;
  int fMinCodeSize = 0;
  int fClear = 0;
  int fEnd = 0;
  int fCodeSize = 0;
  int fCodeMask = 0;
  int fLimit = 0;
  int fNext = 0;
  int fPrev = 0;
  bool fHavePrev = false;
  std::uint8_t fFirstChar = 0;
  TStatus fFinal = TStatus::Ok;  // sticky once the data has ended

  const std::uint8_t (&fLiteral)[4096];
  std::uint16_t fPrefix[kTableSize];
  std::uint8_t fSuffix[kTableSize];
  // The current string, written backwards from the end: [fStackPos, kStackSize).
  std::uint8_t fStack[kStackSize];
  int fStackPos = kStackSize;
};
