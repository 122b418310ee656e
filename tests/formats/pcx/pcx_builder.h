// PCX files made byte by byte, so that the reader is checked against data
// whose every field the test chose.
#pragma once

#include <cstdint>
#include <vector>

#include "support/byte_builder.h"

namespace vt {

struct PcxFile {
  int version = 5, bitsPerPlane = 8, planes = 1;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  int bytesPerLine = 0;  // 0: just what the row needs
  int paletteInfo = 1, reserved = 0;
  std::vector<TRGB> palette16;  // header palette
  Bytes data;                   // encoded rows
  bool trailer = false;         // 256-colour trailer
  std::vector<TRGB> palette256;
};

// Run-length encodes a scan line: runs of equal bytes, and bytes >= 192 as
// runs of one.
inline void PcxEncodeLine(Bytes& out, const Bytes& line) {
  for (std::size_t i = 0; i < line.size();) {
    std::size_t n = 1;
    while (i + n < line.size() && line[i + n] == line[i] && n < 63) ++n;
    if (n > 1 || line[i] >= 192) {
      out.push_back(static_cast<std::uint8_t>(192 | n));
      out.push_back(line[i]);
    } else {
      out.push_back(line[i]);
    }
    i += n;
  }
}

inline Bytes BuildPcx(const PcxFile& f) {
  Bytes out(128, 0);
  out[0] = 10;
  out[1] = static_cast<std::uint8_t>(f.version);
  out[2] = 1;
  out[3] = static_cast<std::uint8_t>(f.bitsPerPlane);
  auto put16 = [&](int at, int v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  put16(4, f.xMin);
  put16(6, f.yMin);
  put16(8, f.xMax);
  put16(10, f.yMax);
  for (std::size_t i = 0; i < f.palette16.size() && i < 16; ++i) {
    out[16 + 3 * i] = static_cast<std::uint8_t>(RedOf(f.palette16[i]));
    out[17 + 3 * i] = static_cast<std::uint8_t>(GreenOf(f.palette16[i]));
    out[18 + 3 * i] = static_cast<std::uint8_t>(BlueOf(f.palette16[i]));
  }
  out[64] = static_cast<std::uint8_t>(f.reserved);
  out[65] = static_cast<std::uint8_t>(f.planes);
  const int width = f.xMax - f.xMin + 1;
  const int needed = f.bitsPerPlane == 8 ? width : (width + 7) / 8;
  put16(66, f.bytesPerLine ? f.bytesPerLine : needed);
  put16(68, f.paletteInfo);
  out.insert(out.end(), f.data.begin(), f.data.end());
  if (f.trailer) {
    out.push_back(12);
    for (int i = 0; i < 256; ++i) {
      const TRGB c = i < static_cast<int>(f.palette256.size()) ? f.palette256[static_cast<std::size_t>(i)] : 0;
      out.push_back(static_cast<std::uint8_t>(RedOf(c)));
      out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
      out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    }
  }
  return out;
}

}  // namespace vt
