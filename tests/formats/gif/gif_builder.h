// GIF files made byte by byte, so that the reader is checked against data
// whose every field the test chose.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/byte_builder.h"

namespace vt {

// Packs (code, width) pairs least significant bit first.
inline Bytes PackCodes(const std::vector<std::pair<int, int>>& codes) {
  Bytes out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (auto [code, width] : codes) {
    acc |= static_cast<std::uint32_t>(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(static_cast<std::uint8_t>(acc));
      acc >>= 8;
      bits -= 8;
    }
  }
  if (bits > 0) out.push_back(static_cast<std::uint8_t>(acc));
  return out;
}

// Codes that send every value as a literal, tracking the code width a
// decoder uses. With `clears` a clear code restarts the table before it is
// full; without, the table fills and the width stays at 12 bits.
inline std::vector<std::pair<int, int>> LiteralCodes(const Bytes& values, int minCodeSize, bool clears = true,
                                                    bool endCode = true) {
  std::vector<std::pair<int, int>> codes;
  const int clear = 1 << minCodeSize;
  int size = minCodeSize + 1, next = clear + 2, limit = 1 << size;
  bool first = true;
  codes.push_back({clear, size});
  for (std::uint8_t v : values) {
    codes.push_back({v, size});
    if (!first && next < 4096) {
      ++next;
      if (next >= limit && limit < 4096) {
        limit <<= 1;
        ++size;
      }
    }
    first = false;
    if (clears && next >= 4000) {
      codes.push_back({clear, size});
      size = minCodeSize + 1;
      next = clear + 2;
      limit = 1 << size;
      first = true;
    }
  }
  if (endCode) codes.push_back({clear + 1, size});
  return codes;
}

inline void PutSubBlocks(Bytes& out, const Bytes& data) {
  for (std::size_t i = 0; i < data.size(); i += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - i);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i), data.begin() + static_cast<std::ptrdiff_t>(i + n));
  }
  out.push_back(0);
}

inline void PutTable(Bytes& out, const std::vector<TRGB>& table) {
  for (TRGB c : table) {
    out.push_back(static_cast<std::uint8_t>(RedOf(c)));
    out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
    out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
  }
}

inline int TableBits(std::size_t entries) {
  int bits = 1;
  while ((std::size_t{1} << bits) < entries) ++bits;
  return bits;
}

struct GifImage {
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<TRGB> localTable;  // empty: the global table; else 2^n entries
  bool interlaced = false;
  Bytes pixels;  // in stream order
  int minCodeSize = 8;
  // Graphic control extension (written when `control`).
  bool control = false;
  int disposal = 0, delay = 0, transparentIndex = 0;
  bool transparent = false;
  // Raw image data replacing the literal codes when not empty.
  Bytes data;
};

struct GifFile {
  std::string version = "89a";
  int screenWidth = 1, screenHeight = 1;
  std::vector<TRGB> globalTable;  // empty: none; else 2^n entries
  int loopCount = -1;             // >= 0 writes a NETSCAPE2.0 block
  std::vector<GifImage> images;
  bool trailer = true;
};

inline Bytes BuildGif(const GifFile& f) {
  Bytes out = {'G', 'I', 'F'};
  out.insert(out.end(), f.version.begin(), f.version.end());
  PutU16(out, f.screenWidth);
  PutU16(out, f.screenHeight);
  out.push_back(f.globalTable.empty() ? 0 : static_cast<std::uint8_t>(0x80 | (TableBits(f.globalTable.size()) - 1)));
  out.push_back(0);
  out.push_back(0);
  PutTable(out, f.globalTable);
  if (f.loopCount >= 0) {
    out.insert(out.end(), {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1});
    PutU16(out, f.loopCount);
    out.push_back(0);
  }
  for (const GifImage& img : f.images) {
    if (img.control) {
      out.insert(out.end(), {0x21, 0xF9, 4});
      out.push_back(static_cast<std::uint8_t>((img.disposal << 2) | (img.transparent ? 1 : 0)));
      PutU16(out, img.delay);
      out.push_back(static_cast<std::uint8_t>(img.transparentIndex));
      out.push_back(0);
    }
    out.push_back(0x2C);
    PutU16(out, img.left);
    PutU16(out, img.top);
    PutU16(out, img.width);
    PutU16(out, img.height);
    int packed = img.interlaced ? 0x40 : 0;
    if (!img.localTable.empty()) packed |= 0x80 | (TableBits(img.localTable.size()) - 1);
    out.push_back(static_cast<std::uint8_t>(packed));
    PutTable(out, img.localTable);
    out.push_back(static_cast<std::uint8_t>(img.minCodeSize));
    PutSubBlocks(out, img.data.empty() ? PackCodes(LiteralCodes(img.pixels, img.minCodeSize)) : img.data);
  }
  if (f.trailer) out.push_back(0x3B);
  return out;
}

}  // namespace vt
