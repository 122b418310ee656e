/*
 * Turns bitmap bytes from metafile records into opaque 32-bit pixels. The size the header claims
 * is checked and charged to the shared budget first. The header and bits are then joined into one
 * packed block for the engine's DIB reader, and its scan lines are expanded through the colour
 * table.
 */
#include "dib.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "formats/bmp/bmp.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// Largest bitmap of one record, in pixels.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{1} << 26;

// Reads only the header's own fields and returns the pixel count it claims, or -1 when the header
// cannot be read.
std::int64_t HeaderPixels(const std::uint8_t* info, std::size_t size) {
  if (size < 12) return -1;
  const auto u16 = [&](std::size_t at) { return std::int64_t{info[at] | (info[at + 1] << 8)}; };
  const auto i32 = [&](std::size_t at) {
    return std::int64_t{static_cast<std::int32_t>(info[at] | (info[at + 1] << 8) | (info[at + 2] << 16) |
                                                  (static_cast<std::uint32_t>(info[at + 3]) << 24))};
  };
  const std::int64_t headerSize = i32(0);
  // A 12-byte header holds 16-bit width and height.
  if (headerSize == 12) return u16(4) * u16(6);
  if (headerSize < 16 || static_cast<std::size_t>(headerSize) > size) return -1;
  // Negative width or height, such as 100 by -50, counts as its absolute value, here 5000 pixels;
  // two values of at most 2^31 multiply without overflowing 64 bits.
  return std::llabs(i32(4)) * std::llabs(i32(8));
}

}  // namespace

std::shared_ptr<TBitmapData> DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits,
                                       std::size_t bitsSize, TBitmapBudget& budget) {
  const std::int64_t pixels = HeaderPixels(info, infoSize);
  if (pixels <= 0 || pixels > kMaxBitmapPixels || pixels > budget.pixelsLeft) return nullptr;
  // The budget is charged before decoding, so a bitmap the reader then rejects still uses up its
  // pixels.
  budget.pixelsLeft -= pixels;
  std::vector<std::uint8_t> packed(infoSize + bitsSize);
  std::memcpy(packed.data(), info, infoSize);
  if (bitsSize) std::memcpy(packed.data() + infoSize, bits, bitsSize);

  TPixelGraphic image;
  image.ReadWarningAction = pgwaIgnore;
  // Reader errors become a null result instead of leaving this function.
  try {
    image.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, packed.data(), static_cast<std::int64_t>(packed.size()));
  } catch (const EPixelGraphic&) {
    return nullptr;
  }
  if (image.Empty()) return nullptr;
  auto out = std::make_shared<TBitmapData>();
  out->width = image.Width();
  out->height = image.Height();
  out->argb.resize(static_cast<std::size_t>(out->width) * static_cast<std::size_t>(out->height));
  const auto& table = image.ColorTable();
  std::uint32_t* o = out->argb.data();
  for (int y = 0; y < out->height; ++y) {
    const std::uint8_t* row = image.ScanLine(y);
    for (int x = 0; x < out->width; ++x) {
      std::uint32_t rgb;  // 0x00RRGGBB
      switch (image.ColorResolution()) {
        // Stored bytes are blue, green, red, and are reordered into 0x00RRGGBB.
        case cr24Bit: rgb = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16); break;
        case cr8Bit: rgb = table[row[x]]; break;
        // Two pixels per byte, the left one in the high nibble.
        case cr4Bit: rgb = table[(x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4)]; break;
        // Any other resolution is read as one bit per pixel, most significant bit first.
        default: rgb = table[(row[x >> 3] >> (7 - (x & 7))) & 1]; break;
      }
      *o++ = 0xFF000000u | rgb;
    }
  }
  return out;
}

std::shared_ptr<TBitmapData> DecodePackedDib(const std::uint8_t* data, std::size_t size, TBitmapBudget& budget) {
  return DecodeDib(data, size, nullptr, 0, budget);
}

TBitmapData Inverted(const TBitmapData& bitmap) {
  TBitmapData r = bitmap;
  // Only the colour bits are flipped; alpha stays 0xFF.
  for (auto& p : r.argb) p = 0xFF000000u | (~p & 0x00FFFFFFu);
  return r;
}
