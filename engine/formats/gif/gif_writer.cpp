#include "formats/gif/gif_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "atomic_file.h"
#include "formats/gif/gif_lzw_encoder.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

thread_local constinit int GIFWriteStatus = 0;
const char* const kGifWriterBanner = "Created with Vistamo";

namespace {

constexpr int kNoTransparentIndex = 255;
constexpr int kMaxGifSide = 65535;

// The colours of the picture in the order they are first met, and one
// palette index per pixel in output row order.
struct TGifColorTable {
  std::uint32_t colors[256] = {};  // 0x00RRGGBB
  int count = 0;
  std::vector<std::uint8_t> indices;
};

// Small open-addressing map from colour to table index; with at most 256
// colours it never fills.
class TColorIndexMap {
 public:
  TColorIndexMap() { std::fill(fKeys, fKeys + kSlots, kEmpty); }
  // Index of `color`, or -1 with `slot` where it would go.
  int Find(std::uint32_t color, int& slot) const {
    int i = static_cast<int>((color * 2654435761u) >> (32 - kBits));
    while (fKeys[i] != kEmpty) {
      if (fKeys[i] == color) return fValues[i];
      i = (i + 1) & (kSlots - 1);
    }
    slot = i;
    return -1;
  }
  void Insert(int slot, std::uint32_t color, int index) {
    fKeys[slot] = color;
    fValues[slot] = static_cast<std::uint8_t>(index);
  }

 private:
  static constexpr int kBits = 10;
  static constexpr int kSlots = 1 << kBits;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  std::uint32_t fKeys[kSlots];
  std::uint8_t fValues[kSlots] = {};
};

// Rows in the order they are written: top to bottom, or the four passes of
// an interlaced picture (every 8th from 0, every 8th from 4, every 4th from
// 2, every 2nd from 1).
std::vector<int> OutputRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int kStart[4] = {0, 4, 2, 1};
  static const int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  return rows;
}

bool BuildColorTable(const TBitmap24& bitmap, bool interlaced, TGifColorTable& table) {
  const int width = bitmap.Width;
  table.indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(bitmap.Height));
  auto map = std::make_unique<TColorIndexMap>();
  std::uint8_t* out = table.indices.data();
  std::uint32_t lastColor = 0xFFFFFFFFu;
  int lastIndex = 0;
  for (int y : OutputRowOrder(bitmap.Height, interlaced)) {
    const std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const std::uint32_t color = RGBOf(p[2], p[1], p[0]);
      if (color != lastColor) {
        int slot = 0;
        int index = map->Find(color, slot);
        if (index < 0) {
          if (table.count == 256) return false;
          index = table.count++;
          table.colors[index] = color;
          map->Insert(slot, color, index);
        }
        lastColor = color;
        lastIndex = index;
      }
      *out++ = static_cast<std::uint8_t>(lastIndex);
    }
  }
  return true;
}

int BitsForColors(int count) {
  int bits = 1;
  while ((1 << bits) < count) ++bits;
  return bits;
}

void PutU16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Data in sub-blocks of at most 255 bytes, each after its length, then a 0.
void PutSubBlocks(std::vector<std::uint8_t>& out, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const std::size_t n = std::min<std::size_t>(size, 255);
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), data, data + n);
    data += n;
    size -= n;
  }
  out.push_back(0);
}

}  // namespace

TBitmap24 AssignToBitmap(const TPixelGraphic& graphic) {
  TBitmap24 bitmap;
  if (graphic.Empty()) return bitmap;
  bitmap.Width = graphic.Width();
  bitmap.Height = graphic.Height();
  bitmap.Pixels.resize(3 * static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height));
  const std::vector<std::uint32_t>& table = graphic.ColorTable();  // 0x00RRGGBB per entry
  for (int y = 0; y < bitmap.Height; ++y) {
    const std::uint8_t* src = graphic.ScanLine(y);
    std::uint8_t* dst = bitmap.Row(y);
    if (graphic.ColorResolution() == cr24Bit) {
      std::memcpy(dst, src, 3 * static_cast<std::size_t>(bitmap.Width));
      continue;
    }
    for (int x = 0; x < bitmap.Width; ++x, dst += 3) {
      unsigned index = 0;
      switch (graphic.ColorResolution()) {
        case cr1Bit: index = (src[x >> 3] >> (7 - (x & 7))) & 1u; break;
        case cr4Bit: index = (x & 1) ? (src[x >> 1] & 0x0Fu) : (src[x >> 1] >> 4); break;
        default: index = src[x]; break;
      }
      const std::uint32_t c = index < table.size() ? table[index] : 0;
      dst[0] = static_cast<std::uint8_t>(c);
      dst[1] = static_cast<std::uint8_t>(c >> 8);
      dst[2] = static_cast<std::uint8_t>(c >> 16);
    }
  }
  return bitmap;
}

bool EncodeBitmapAsGIF(const TBitmap24& bitmap, bool interlaced, TRGB transparentColor, bool transparent,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  GIFWriteStatus = kGifStatusWriting;
  // The file stores both sides in 16 bits; an empty picture has no pixel to start the code stream.
  if (bitmap.Width <= 0 || bitmap.Height <= 0 || bitmap.Width > kMaxGifSide || bitmap.Height > kMaxGifSide)
    return false;
  if (bitmap.Pixels.size() < 3 * static_cast<std::size_t>(bitmap.Width) * static_cast<std::size_t>(bitmap.Height))
    return false;

  GIFWriteStatus = kGifStatusColorTable;
  TGifColorTable table;
  if (!BuildColorTable(bitmap, interlaced, table)) {
    GIFWriteStatus = kGifStatusTooManyColors;
    return false;
  }
  int transparentIndex = kNoTransparentIndex;
  if (transparent) {
    const TRGB wanted = transparentColor & 0xFFFFFF;
    for (int i = 0; i < table.count; ++i)
      if (table.colors[i] == wanted) {
        transparentIndex = i;
        break;
      }
  }
  GIFWriteStatus = 0;

  GIFWriteStatus = kGifStatusWriting;
  const int bits = BitsForColors(table.count);
  out.reserve(table.indices.size() / 2 + 1024);
  const char signature[] = "GIF89a";
  out.insert(out.end(), signature, signature + 6);
  // Logical screen descriptor with the global colour table.
  PutU16(out, bitmap.Width);
  PutU16(out, bitmap.Height);
  out.push_back(static_cast<std::uint8_t>(0x80 | (bits - 1)));
  out.push_back(0);  // background index
  out.push_back(0);  // pixel aspect
  for (int i = 0; i < (1 << bits); ++i) {
    const std::uint32_t c = i < table.count ? table.colors[i] : 0;
    out.push_back(static_cast<std::uint8_t>(RedOf(c)));
    out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
    out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
  }
  // Graphic control extension. Index 255 means "none", also when it is the
  // picture's 256th colour.
  out.insert(out.end(), {0x21, 0xF9, 4});
  out.push_back(transparent && transparentIndex != kNoTransparentIndex ? 1 : 0);
  PutU16(out, 0);  // delay
  out.push_back(static_cast<std::uint8_t>(transparentIndex));
  out.push_back(0);
  // Image descriptor without a local table.
  out.push_back(0x2C);
  PutU16(out, 0);
  PutU16(out, 0);
  PutU16(out, bitmap.Width);
  PutU16(out, bitmap.Height);
  out.push_back(interlaced ? 0x40 : 0);
  // Image data.
  const int minCodeSize = bits == 1 ? 2 : bits;
  out.push_back(static_cast<std::uint8_t>(minCodeSize));
  std::vector<std::uint8_t> codes;
  codes.reserve(table.indices.size() / 2 + 16);
  GifLzwEncode(table.indices.data(), table.indices.size(), minCodeSize, codes);
  PutSubBlocks(out, codes.data(), codes.size());
  // Comment extension with the banner, then the trailer.
  out.insert(out.end(), {0x21, 0xFE});
  PutSubBlocks(out, reinterpret_cast<const std::uint8_t*>(kGifWriterBanner), std::strlen(kGifWriterBanner));
  out.push_back(0x3B);
  GIFWriteStatus = 0;
  return true;
}

bool WriteBitmapAsGIF(const std::string& fileName, const TBitmap24& bitmap, bool interlaced, TRGB transparentColor,
                      bool transparent) {
  std::vector<std::uint8_t> file;
  if (!EncodeBitmapAsGIF(bitmap, interlaced, transparentColor, transparent, file)) return false;

  GIFWriteStatus = kGifStatusWriting;
  WriteFileAtomically(fileName,
                      [&](TStream& stream) { stream.WriteBuffer(file.data(), static_cast<std::int64_t>(file.size())); });
  GIFWriteStatus = 0;
  return true;
}
