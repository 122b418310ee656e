// The two metafile kinds as loaded: the placeable and standard WMF headers,
// the EMF header record, the picture's pixel size and its palette.
#pragma once

#include <cstdint>
#include <vector>

#include "pg_types.h"

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kWmfHeaderSize = 18;
// A WMF without placeable header is drawn into a box of this many logical
// units, at the screen's resolution.
constexpr int kDefaultBoxWidth = 100;
constexpr int kDefaultBoxHeight = 50;
// Screen resolution where there is no screen.
constexpr int kScreenPixelsPerInch = 96;
constexpr int kFastLoadLimit = 130;
// Metafiles larger than this are not loaded.
constexpr std::int64_t kMaxMetafileBytes = std::int64_t{1} << 30;

// The exclusive-or of the ten 16-bit words before the checksum.
std::uint16_t PlaceableChecksum(const std::uint8_t* header);
// The placeable header used for a WMF that has none (or a damaged one).
std::vector<std::uint8_t> DefaultPlaceableHeader();

struct TWmfPicture {
  bool placeable = false;  // the file began with the placeable key
  int left = 0, top = 0, right = 0, bottom = 0;
  int inch = kScreenPixelsPerInch;
  int objects = 0;
  std::vector<TRGB> palette;       // of the first palette the file creates
  std::vector<std::uint8_t> data;  // placeable header, standard header, records
};

struct TEmfPicture {
  std::int32_t bounds[4] = {};  // reference-device pixels
  std::int32_t frame[4] = {};   // 0.01 mm
  std::int32_t device[2] = {};  // reference device: pixels
  std::int32_t millimetres[2] = {};
  int handles = 0;
  std::vector<TRGB> palette;
  std::vector<std::uint8_t> data;  // all records, header first
};

// The load of either kind: false when the data is no metafile of that kind.
// A WMF whose placeable header is damaged is loaded with the default one.
bool LoadWmf(std::vector<std::uint8_t> file, TWmfPicture& out);
bool LoadEmf(std::vector<std::uint8_t> file, TEmfPicture& out);

// The picture's own size in screen pixels (64-bit: a file can claim any).
void PixelSize(const TWmfPicture& picture, std::int64_t& width, std::int64_t& height);
void PixelSize(const TEmfPicture& picture, std::int64_t& width, std::int64_t& height);
// Fits a size into limit x limit keeping its shape: a width above the limit
// divides both by width / limit (rounded), then a height above it by
// height / limit.
void FitInto(std::int64_t& width, std::int64_t& height, int limit);
// a * b / c rounded to the nearest, halves away from zero (0 when c is 0).
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c);
