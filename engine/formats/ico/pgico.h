// Windows icon (.ico) reader: entries of 8 to 64 pixels at 1, 4 or 8 bits
// with their one-bit mask, read into a 24-bit image whose masked pixels carry
// the transparent colour white. Icons are parsed entirely by this code.
#pragma once

#include <cstdint>
#include <vector>

#include "file_format.h"
#include "pg_types.h"

struct TIcoDirectory {
  int Count = 0;  // 0 when the data is not an icon or cursor directory
  int Type = 0;   // 1 icon, 2 cursor
};

// Rebuilds one entry of an icon file as a one-image icon in memory
// (directory, entry, bitmap header, palette, colour bits, mask bits).
class tIconHandler {
 public:
  static constexpr TRGB kTransparentColor = 0xFFFFFF;

  // Checks the directory at the stream's position (offsets count from
  // there); the position is restored. Count 0 when anything is wrong.
  static TIcoDirectory CheckDirectory(TStream& stream);
  // Header width, half the header height and bit count of entry k.
  static void EntrySize(TStream& stream, int k, int& width, int& height, int& bitCount);

  // Loads entry k; false (and empty) when the entry is not a 1, 4 or 8-bit
  // image of 8 to 64 pixels whose declared size matches its layout.
  bool Load(TStream& stream, int k);
  void Clear();
  bool Empty() const { return fIcon.empty(); }

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  int BitCount() const { return fBitCount; }
  int Colors() const { return fColors; }
  // The one-image icon file.
  const std::vector<std::uint8_t>& Icon() const { return fIcon; }

  // Colour of pixel (x, y), row 0 at the top.
  TRGB PixelColor(int x, int y) const;
  // Row y (top = 0) as blue, green, red bytes.
  void ColorRow(int y, std::uint8_t* bgr) const;

 private:
  std::vector<std::uint8_t> fIcon;
  std::vector<TRGB> fPalette;
  int fWidth = 0;
  int fHeight = 0;
  int fBitCount = 0;
  int fColors = 0;
  int fType = 0;
  std::int64_t fColorRowLength = 0;
  std::int64_t fMaskRowLength = 0;
  std::int64_t fColorBitsOffset = 0;
  std::int64_t fMaskBitsOffset = 0;
};

class tIcoFileFormatReader : public TFileFormatReader {
 public:
  tIcoFileFormatReader();
  std::string ClassName() const override { return "tIcoFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

extern const char* const kIcoNotAnIcon;         // "Not an Icon file"
extern const char* const kIcoIndexOutOfBounds;  // "Index out of bounds"
