// Small builders for GIF, PCX and ICO files made byte by byte, so that the
// readers are checked against data whose every field the test chose.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PGraphic.h"

namespace f1 {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& b, int v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, static_cast<int>(v & 0xFFFF));
  PutU16(b, static_cast<int>(v >> 16));
}

// ------------------------------------------------------------------- GIF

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

inline std::vector<TRGB> Ramp(int n) {
  std::vector<TRGB> t;
  for (int i = 0; i < n; ++i) t.push_back(RGBOf(i * 7 + 1, 255 - i, (i * 37) & 0xFF));
  return t;
}

// ------------------------------------------------------------------- PCX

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

// ------------------------------------------------------------------- ICO

struct IcoImage {
  int width = 16, height = 16, bitCount = 4;
  std::vector<TRGB> palette;  // 2^bitCount entries
  Bytes indices;              // width * height, top row first
  Bytes mask;                 // width * height of 0/1, top row first
  int headerWidth = -1;       // overrides of the bitmap header
  int headerBits = -1;
  std::int64_t resourceDelta = 0;  // added to the declared bytes in resource
};

inline std::size_t IcoRowBytes(int width, int bits) { return static_cast<std::size_t>((width * bits + 31) / 32 * 4); }

inline Bytes IcoImageData(const IcoImage& img) {
  Bytes d;
  PutU32(d, 40);
  PutU32(d, static_cast<std::uint32_t>(img.headerWidth >= 0 ? img.headerWidth : img.width));
  PutU32(d, static_cast<std::uint32_t>(2 * img.height));
  PutU16(d, 1);
  PutU16(d, img.headerBits >= 0 ? img.headerBits : img.bitCount);
  PutU32(d, 0);
  const std::size_t colorRow = IcoRowBytes(img.width, img.bitCount), maskRow = IcoRowBytes(img.width, 1);
  PutU32(d, static_cast<std::uint32_t>((colorRow + maskRow) * static_cast<std::size_t>(img.height)));
  for (int i = 0; i < 4; ++i) PutU32(d, 0);
  for (int i = 0; i < (1 << img.bitCount); ++i) {
    const TRGB c = i < static_cast<int>(img.palette.size()) ? img.palette[static_cast<std::size_t>(i)] : 0;
    d.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    d.push_back(static_cast<std::uint8_t>(GreenOf(c)));
    d.push_back(static_cast<std::uint8_t>(RedOf(c)));
    d.push_back(0);
  }
  for (int y = img.height - 1; y >= 0; --y) {
    Bytes row(colorRow, 0);
    for (int x = 0; x < img.width; ++x) {
      const int v = img.indices[static_cast<std::size_t>(y * img.width + x)];
      if (img.bitCount == 8) row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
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

inline Bytes BuildIco(const std::vector<IcoImage>& images, int type = 1) {
  Bytes out;
  PutU16(out, 0);
  PutU16(out, type);
  PutU16(out, static_cast<int>(images.size()));
  std::vector<Bytes> data;
  for (const auto& img : images) data.push_back(IcoImageData(img));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IcoImage& img = images[i];
    out.push_back(static_cast<std::uint8_t>(img.width));
    out.push_back(static_cast<std::uint8_t>(img.height));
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

// A picture of `w` x `h` pixels whose indices follow a pattern below `colours`.
inline Bytes Pattern(int w, int h, int colours, int seed = 0) {
  Bytes p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>((x * 3 + y * 5 + seed + x * y) % colours);
  return p;
}

}  // namespace f1
