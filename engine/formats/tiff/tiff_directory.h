// Reading TIFF image file directories: header, directory chain and tags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TStream;

namespace tiff {

enum : std::uint16_t {
  kNewSubfileType = 254,
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kStripOffsets = 273,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kStripByteCounts = 279,
  kXResolution = 282,
  kYResolution = 283,
  kPlanarConfiguration = 284,
  kResolutionUnit = 296,
  kPredictor = 317,
  kColorMap = 320,
};

enum : std::uint16_t { kTypeByte = 1, kTypeShort = 3, kTypeLong = 4, kTypeRational = 5 };

[[noreturn]] void ReaderError(const std::string& text);

struct TEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::uint8_t value[4] = {};
};

// One directory of a file, chosen by image index. Offsets in the file are
// relative to `base`, the stream position where the header starts.
class TDirectory {
 public:
  // Reads the header, walks the chain (with TIFFCountImages) and reads the
  // entry table of image `index`.
  TDirectory(TStream& stream, int index);

  bool Motorola() const { return fMotorola; }
  int ImageCount() const { return fImageCount; }
  std::int64_t Base() const { return fBase; }
  // Bytes of the stream from the base on.
  std::int64_t Length() const { return fLength; }

  bool Has(std::uint16_t tag) const { return Find(tag) != nullptr; }
  // Number of values the tag holds (0 when missing).
  std::uint32_t Count(std::uint16_t tag) const {
    const TEntry* e = Find(tag);
    return e ? e->count : 0;
  }
  // Raises the field-type error when the tag is present with a type other
  // than BYTE, SHORT or LONG.
  void CheckType(std::uint16_t tag) const;
  // Single value; `missing` (the tag's default) when the tag is missing.
  std::uint32_t GetTag(std::uint16_t tag, std::uint32_t missing = 0) const;
  // All values of the tag; empty when missing. An array reaching past the
  // end of the stream is refused.
  std::vector<std::uint32_t> GetTagArray(std::uint16_t tag) const;

  std::uint16_t U16(const std::uint8_t* p) const {
    return fMotorola ? static_cast<std::uint16_t>((p[0] << 8) | p[1]) : static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  }
  std::uint32_t U32(const std::uint8_t* p) const {
    return fMotorola ? (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3]
                     : p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24);
  }

 private:
  const TEntry* Find(std::uint16_t tag) const;
  // Reads `count` bytes at offset `offset` from the base, or false when they
  // are not all inside the stream.
  bool ReadAt(std::int64_t offset, void* out, std::int64_t count) const;
  int CountImages(std::uint32_t firstIFD, int index, std::int32_t maxImages, std::uint32_t& indexIFD) const;

  TStream& fStream;
  std::int64_t fBase = 0;
  std::int64_t fLength = 0;
  bool fMotorola = false;
  int fImageCount = 1;
  std::vector<TEntry> fEntries;
};

}  // namespace tiff
