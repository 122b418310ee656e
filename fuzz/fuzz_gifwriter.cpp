// GIF writer on pictures made from hostile bytes: the written file must read
// back through the GIF reader as exactly the picture, or the write must fail
// with status 4 (more than 256 colours).
//
// Bytes: width - 1, height - 1, flags (bit 0 interlaced, bit 1 transparent,
// bits 2-7: number of colours - 1 in steps), then one byte per pixel picking
// a colour from a table made of the following bytes.
#include <cstdlib>

#include "formats/gif/gif_writer.h"
#include "formats/gif/pggif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  if (size < 3) return 0;
  const int width = data[0] + 1;
  const int height = data[1] + 1;
  const bool interlaced = data[2] & 1;
  const bool transparent = data[2] & 2;
  const int colours = 1 + (data[2] >> 2) * 5;  // 1 .. 316: also more than 256
  data += 3;
  size -= 3;

  TBitmap24 bitmap;
  bitmap.Width = width;
  bitmap.Height = height;
  bitmap.Pixels.resize(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) {
    const std::size_t pick = size ? (data[i % size] + 31 * (i / size)) % static_cast<std::size_t>(colours) : 0;
    bitmap.Pixels[3 * i] = static_cast<std::uint8_t>(pick * 37);
    bitmap.Pixels[3 * i + 1] = static_cast<std::uint8_t>(pick >> 8);
    bitmap.Pixels[3 * i + 2] = static_cast<std::uint8_t>(pick * 11 + (size ? data[pick % size] : 0));
  }
  const TRGB transparentColor = RGBOf(bitmap.Pixels[2], bitmap.Pixels[1], bitmap.Pixels[0]);

  std::vector<std::uint8_t> gif;
  if (!EncodeBitmapAsGIF(bitmap, interlaced, transparentColor, transparent, gif)) {
    if (GIFWriteStatus != kGifStatusTooManyColors) std::abort();
    return 0;
  }
  TBorrowedMemoryStream stream(gif.data(), static_cast<std::int64_t>(gif.size()));
  TPixelGraphic back;
  tGifFileFormatReader().Read(stream, back, 0);  // an exception here is a finding
  if (back.Width() != width || back.Height() != height) std::abort();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* p = bitmap.Row(y);
    for (int x = 0; x < width; ++x, p += 3)
      if (back.Colors(x, y) != RGBOf(p[2], p[1], p[0])) std::abort();
  }
  return 0;
}
