// Hand-made bitmap files for the reader tests: every header field settable,
// so a test can state exactly the damage it needs.
#pragma once

#include <cstdint>
#include <vector>

struct TBmpLayout {
  std::uint32_t headerSize = 40;  // 12 (core), 40 (info) or anything for damage
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::int64_t sizeImage = -1;  // -1: the length of `pixels`
  std::uint32_t clrUsed = 0;  // 0: the number of palette entries given
  std::vector<std::uint32_t> masks;    // written after the header when not empty
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB; 3 or 4 bytes each by header kind
  std::vector<std::uint8_t> pixels;
};

inline std::vector<std::uint8_t> MakeBmp(const TBmpLayout& s) {
  std::vector<std::uint8_t> out;
  auto u8 = [&](unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); };
  auto u16 = [&](unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const bool core = s.headerSize == 12;
  const std::uint32_t entry = core ? 3 : 4;
  const std::uint32_t offset =
      14 + s.headerSize + 4 * static_cast<std::uint32_t>(s.masks.size()) + entry * static_cast<std::uint32_t>(s.palette.size());
  u8('B');
  u8('M');
  u32(offset + static_cast<std::uint32_t>(s.pixels.size()));
  u32(0);
  u32(offset);
  u32(s.headerSize);
  if (core) {
    u16(static_cast<std::uint16_t>(s.width));
    u16(static_cast<std::uint16_t>(s.height));
    u16(s.planes);
    u16(s.bitCount);
  } else {
    u32(static_cast<std::uint32_t>(s.width));
    u32(static_cast<std::uint32_t>(s.height));
    u16(s.planes);
    u16(s.bitCount);
    u32(s.compression);
    u32(static_cast<std::uint32_t>(s.sizeImage < 0 ? s.pixels.size() : s.sizeImage));
    u32(0);
    u32(0);
    u32(s.clrUsed ? s.clrUsed : static_cast<std::uint32_t>(s.palette.size()));
    u32(0);
    for (std::uint32_t i = 40; i < s.headerSize; ++i) u8(0);
  }
  for (auto m : s.masks) u32(m);
  for (auto c : s.palette) {
    u8(c & 0xFF);          // blue
    u8((c >> 8) & 0xFF);   // green
    u8((c >> 16) & 0xFF);  // red
    if (!core) u8(0);
  }
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}
