// How much data a file must still hold before a reader allocates what its
// header numbers ask for. A header can claim any size in a few bytes; the
// pixel memory (and any whole-image buffer) is only allocated once the data
// behind the header can plausibly fill it.
//
// Uncompressed layouts have an exact minimum (all the rows); readers compare
// it with the stream themselves. Compressed data is held to a ratio: no coding
// the engine reads gets more than kMaxDecodedPerByte bytes of picture out of
// one byte (deflate stays below 1032:1, GIF codes below 4096 pixels each,
// Huffman-coded JPEG below 1400:1), so a header claiming more than that is
// not believed.
#pragma once

#include <cstdint>
#include <limits>

// Decoded data that small is allocated whatever the data behind it: its cost
// is bounded anyway.
constexpr std::int64_t kFreeDecodedBytes = std::int64_t{16} << 20;
constexpr std::int64_t kMaxDecodedPerByte = 4096;

// a x b for non-negative numbers, held at the largest value instead of
// overflowing.
constexpr std::int64_t ProductOrMax(std::int64_t a, std::int64_t b) {
  std::int64_t product = 0;
  if (__builtin_mul_overflow(a, b, &product)) return std::numeric_limits<std::int64_t>::max();
  return product;
}

// Whether `dataBytes` of coded data can stand for `decodedBytes` of picture.
constexpr bool PlausibleForData(std::int64_t decodedBytes, std::int64_t dataBytes) {
  return decodedBytes <= kFreeDecodedBytes || (dataBytes > 0 && (decodedBytes - 1) / kMaxDecodedPerByte < dataBytes);
}
