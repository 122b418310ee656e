// Device-independent bitmaps inside metafile records, decoded by the
// engine's own DIB reader into opaque 32-bit pixels for drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "dc_state.h"

// Pixels that one play may decode in all; a file full of large bitmaps ends
// up drawing nothing more once it is spent.
struct TBitmapBudget {
  std::int64_t pixelsLeft = std::int64_t{1} << 27;
};

// Decodes the bitmap header `info` (header and colour table) with the pixel
// bits `bits`. nullptr when the data is not a bitmap the reader accepts, is
// larger than what the bytes can hold, or the budget does not allow it.
std::shared_ptr<TBitmapData> DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits,
                                       std::size_t bitsSize, TBitmapBudget& budget);
// A packed DIB (header, colour table and bits in one block).
std::shared_ptr<TBitmapData> DecodePackedDib(const std::uint8_t* data, std::size_t size, TBitmapBudget& budget);
// The same bitmap with every colour inverted.
TBitmapData Inverted(const TBitmapData& bitmap);
