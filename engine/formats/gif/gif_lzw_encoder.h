// Variable-length-code LZW encoder of GIF image data (codes of up to 12
// bits, packed least significant bit first). When the table is full the
// encoder emits a clear code and starts over; the code width returns to its
// start value only after that clear code has been written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Compresses `count` pixel values (each below 2^minCodeSize) and appends the
// packed code bytes (without sub-block lengths) to `out`. count must be > 0.
void GifLzwEncode(const std::uint8_t* pixels, std::size_t count, int minCodeSize, std::vector<std::uint8_t>& out);
