#include "record_reader.h"

#include <cmath>
#include <cstring>

float TRecordReader::F32(std::size_t at) {
  const std::uint32_t bits = U32(at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  // NaN and infinities from a file would poison every later coordinate.
  return std::isfinite(f) ? f : 0.0f;
}

TRecordReader TRecordReader::Sub(std::uint64_t offset, std::uint64_t count) {
  if (!Has(offset, count)) {
    fOk = false;
    TRecordReader empty;
    empty.fOk = false;
    return empty;
  }
  return TRecordReader(fData + offset, static_cast<std::size_t>(count));
}
