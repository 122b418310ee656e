// Little-endian bytes for files the tests build field by field, and the
// sample colours and index patterns those files carry.
#pragma once

#include <cstdint>
#include <vector>

#include "PGraphic.h"

namespace vt {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, static_cast<int>(v & 0xFFFF));
  PutU16(b, static_cast<int>(v >> 16));
}

inline std::vector<TRGB> Ramp(int n) {
  std::vector<TRGB> t;
  for (int i = 0; i < n; ++i) t.push_back(RGBOf(i * 7 + 1, 255 - i, (i * 37) & 0xFF));
  return t;
}

// A picture of `w` x `h` pixels whose indices follow a pattern below `colours`.
inline Bytes Pattern(int w, int h, int colours, int seed = 0) {
  Bytes p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>((x * 3 + y * 5 + seed + x * y) % colours);
  return p;
}

}  // namespace vt
