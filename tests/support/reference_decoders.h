// Independent decoders for reference pixels (djpeg, Pillow) and small helpers
// to compare them with an image the engine loaded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PGraphic.h"

namespace ref {

// Top-down pixels, `channels` bytes each (1 gray, 3 RGB, 4 RGBA).
struct TRaw {
  int width = 0;
  int height = 0;
  int channels = 0;
  std::vector<std::uint8_t> pixels;
  bool Empty() const { return pixels.empty(); }
  const std::uint8_t* At(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * channels;
  }
};

std::vector<std::uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& data);

// Binary PGM/PPM (maxval 255).
TRaw ParsePnm(const std::string& data);
// djpeg's decoding (extra options such as "-dct", "fast"); empty on failure.
TRaw DecodeWithDjpeg(const std::string& path, const std::vector<std::string>& options = {});
// Pillow's decoding as RGBA, 16-bit samples reduced to their high byte; empty
// on failure. (/usr/bin/python3: the system Python has Pillow.)
TRaw DecodeWithPillow(const std::string& path);
// Runs an independent decoder that writes `png` (its argv names the file),
// then reads that PNG with Pillow as RGBA; empty on failure.
TRaw DecodeThroughPng(const std::vector<std::string>& argv, const std::string& png);
// Pillow's view of a PNG's header: "mode bits gamma" (gamma "-" when absent).
std::string PillowPngHeader(const std::string& path);

// The image as RGB, top-down, through Colors().
TRaw RgbOf(const TPixelGraphic& graphic);
// RGBA composed onto a background the way libpng composes 8-bit samples.
TRaw ComposeOnto(const TRaw& rgba, TRGB background);
// Largest channel difference; -1 when the sizes differ.
int MaxDifference(const TRaw& a, const TRaw& b);

// Loads through a reader's Read, as the registry would (inside BeginUpdate).
void ReadInto(TFileFormatReader& reader, const std::vector<std::uint8_t>& data, TPixelGraphic& graphic);

}  // namespace ref
