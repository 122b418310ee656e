// Icon files made byte by byte, so that the reader is checked against data
// whose every field the test chose.
#pragma once

#include <cstdint>
#include <vector>

#include "support/byte_builder.h"

namespace vt {

// One entry of a built icon; the two header fields set to -1 mean "use width and bitCount", and
// any other value is written into the bitmap header alone, so the header can disagree with the
// data actually laid out. resourceDelta shifts only the size declared in the directory.
struct IcoImage {
  int width = 16, height = 16, bitCount = 4;
  std::vector<TRGB> palette;  // 2^bitCount entries
  Bytes indices;              // width * height, top row first
  Bytes mask;                 // width * height of 0/1, top row first
  int headerWidth = -1;       // overrides of the bitmap header
  int headerBits = -1;
  std::int64_t resourceDelta = 0;  // added to the declared bytes in resource
};

// Bytes per stored row, rounded up to whole 32-bit words: width 36 at 1 bit gives (36 + 31) / 32 *
// 4 = 8, and at 4 bits (144 + 31) / 32 * 4 = 20.
inline std::size_t IcoRowBytes(int width, int bits) { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }

// Lays out one entry as a 40-byte bitmap header, the palette, the colour rows and then the mask
// rows, each row padded by IcoRowBytes.
inline Bytes IcoImageData(const IcoImage& img) {
  Bytes d;
  PutU32(d, 40);
  PutU32(d, static_cast<std::uint32_t>(img.headerWidth >= 0 ? img.headerWidth : img.width));
  // The height field counts the colour and the mask bitmaps together, so it is twice the picture
  // height.
  PutU32(d, static_cast<std::uint32_t>(2 * img.height));
  PutU16(d, 1);
  PutU16(d, img.headerBits >= 0 ? img.headerBits : img.bitCount);
  PutU32(d, 0);
  const std::size_t colorRow = IcoRowBytes(img.width, img.bitCount), maskRow = IcoRowBytes(img.width, 1);
  PutU32(d, static_cast<std::uint32_t>((colorRow + maskRow) * static_cast<std::size_t>(img.height)));
  for (int i = 0; i < 4; ++i) PutU32(d, 0);
  // The palette always has 2^bitCount entries, stored as blue, green, red, 0; entries missing from
  // img.palette are written as black.
  for (int i = 0; i < (1 << img.bitCount); ++i) {
    const TRGB c = i < static_cast<int>(img.palette.size()) ? img.palette[static_cast<std::size_t>(i)] : 0;
    d.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    d.push_back(static_cast<std::uint8_t>(GreenOf(c)));
    d.push_back(static_cast<std::uint8_t>(RedOf(c)));
    d.push_back(0);
  }
  // Rows are stored bottom row first, so y counts down while indices and mask stay top row first.
  for (int y = img.height - 1; y >= 0; --y) {
    Bytes row(colorRow, 0);
    for (int x = 0; x < img.width; ++x) {
      const int v = img.indices[static_cast<std::size_t>(y * img.width + x)];
      if (img.bitCount == 8) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
      // At 4 bits an even x fills the high nibble and an odd x the low one.
      if (img.bitCount == 4) row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? v : v << 4);
      if (img.bitCount == 1) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8));
    }
    d.insert(d.end(), row.begin(), row.end());
  }
  for (int y = img.height - 1; y >= 0; --y) {
    Bytes row(maskRow, 0);
    for (int x = 0; x < img.width; ++x)
      if (img.mask[static_cast<std::size_t>(y * img.width + x)])
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(1 << (7 - x % 8));
    d.insert(d.end(), row.begin(), row.end());
  }
  return d;
}

// Writes the 6-byte header (0, type, count), one 16-byte directory entry per image and then every
// entry's data in the same order.
inline Bytes BuildIco(const std::vector<IcoImage>& images, int type = 1) {
  Bytes out;
  PutU16(out, 0);
  PutU16(out, type);
  PutU16(out, static_cast<int>(images.size()));
  std::vector<Bytes> data;
  for (const auto& img : images) data.push_back(IcoImageData(img));
  // The first entry's data starts right after the directory; each later offset adds the sizes of
  // the entries before it.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IcoImage& img = images[i];
    out.push_back(static_cast<std::uint8_t>(img.width));
    out.push_back(static_cast<std::uint8_t>(img.height));
    // 256 colours do not fit in the byte, so 8 bits are written as 0.
    out.push_back(static_cast<std::uint8_t>(img.bitCount == 8 ? 0 : 1 << img.bitCount));
    out.push_back(0);
    PutU16(out, 1);
    PutU16(out, img.bitCount);
    PutU32(out, static_cast<std::uint32_t>(static_cast<std::int64_t>(data[i].size()) + img.resourceDelta));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(data[i].size());
  }
  for (const auto& d : data) out.insert(out.end(), d.begin(), d.end());
  return out;
}

}  // namespace vt
