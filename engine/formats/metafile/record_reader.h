// Bounded little-endian access to the bytes of one metafile record. Every
// read is checked against the record's length; a read past it answers false
// (or 0 with Ok() false afterwards), never touches memory outside.
#pragma once

#include <cstddef>
#include <cstdint>

class TRecordReader {
 public:
  TRecordReader() = default;
  TRecordReader(const std::uint8_t* data, std::size_t size) : fData(data), fSize(size) {}

  std::size_t Size() const { return fSize; }
  const std::uint8_t* Data() const { return fData; }
  // False once any read went past the record.
  bool Ok() const { return fOk; }
  // True when `count` bytes from `offset` lie inside the record (64-bit sum).
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= fSize && count <= fSize - offset;
  }
  // True when `count` items of `itemSize` bytes from `offset` lie inside.
  bool HasItems(std::uint64_t offset, std::uint64_t count, std::uint64_t itemSize) const {
    return itemSize != 0 && offset <= fSize && count <= (fSize - offset) / itemSize;
  }

  std::uint8_t U8(std::size_t at) {
    if (!Has(at, 1)) return Fail();
    return fData[at];
  }
  std::uint16_t U16(std::size_t at) {
    if (!Has(at, 2)) return Fail();
    return static_cast<std::uint16_t>(fData[at] | (fData[at + 1] << 8));
  }
  std::int16_t I16(std::size_t at) { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::size_t at) {
    if (!Has(at, 4)) return Fail();
    return fData[at] | (fData[at + 1] << 8) | (fData[at + 2] << 16) | (static_cast<std::uint32_t>(fData[at + 3]) << 24);
  }
  std::int32_t I32(std::size_t at) { return static_cast<std::int32_t>(U32(at)); }
  // A COLORREF (0x00BBGGRR; the top byte is flags).
  std::uint32_t ColorRef(std::size_t at) { return U32(at) & 0xFFFFFF; }
  float F32(std::size_t at);
  // A sub-range of the record; an empty reader (Ok false) when it does not fit.
  TRecordReader Sub(std::uint64_t offset, std::uint64_t count);

 private:
  std::uint8_t Fail() {
    fOk = false;
    return 0;
  }

  const std::uint8_t* fData = nullptr;
  std::size_t fSize = 0;
  bool fOk = true;
};
