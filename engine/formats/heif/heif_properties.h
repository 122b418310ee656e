// What a HEIF file's item properties say about its coded pictures, read
// before libheif hands them to a decoder: the picture size each HEVC
// sequence parameter set declares (the decoder allocates its frames by it,
// whatever the file's 'ispe' says), and whether any item is AV1.
#pragma once

#include <cstdint>
#include <vector>

struct THeifCodedFacts {
  std::int64_t largestPictureSamples = 0;  // luma samples of the largest SPS picture
  bool av1 = false;                        // an 'av1C' property is present
};

// Walks the boxes down to the item properties; a box that does not fit its
// parent ends the walk (libheif then reports the damage).
THeifCodedFacts ScanHeifCodedFacts(const std::vector<std::uint8_t>& file);

// The picture size in an HEVC sequence parameter set (a NAL unit with its
// two-byte header, emulation prevention bytes still in it); false when it
// cannot be read.
bool HevcSpsPictureSize(const std::uint8_t* nal, std::size_t size, std::uint32_t& width, std::uint32_t& height);
