// The colour profile and camera data a picture file carries, as the file's
// library hands them over (the readers keep them reachable for colour
// management; nothing converts colours with them yet).
#pragma once

#include <cstdint>
#include <vector>

struct TPictureMetadata {
  std::vector<std::uint8_t> icc;   // ICC profile
  std::vector<std::uint8_t> exif;  // Exif block, as stored (TIFF header first where the format says so)
  std::vector<std::uint8_t> xmp;   // XMP packet
};
