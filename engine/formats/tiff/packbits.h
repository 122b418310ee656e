// PackBits run-length packing of one row, as TIFF stores it.
#pragma once

#include <cstdint>
#include <vector>

// Appends the packed form of `row` (n bytes) to `out`. Literal packets carry
// header count - 1, repeat packets 1 - count; both hold at most 128 bytes.
void PackBitsRow(const std::uint8_t* row, std::int64_t n, std::vector<std::uint8_t>& out);
