// TFastBMP: a top-down 24-bit bitmap with a row table, for the special
// effects. Pixels are three bytes in the order blue, green, red; each row is
// padded to a multiple of 4 bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "pg_types.h"

class TPixelGraphic;

class TFastBMP {
 public:
  TFastBMP() = default;
  TFastBMP(int width, int height);  // black
  // The colours of `image`, whatever its colour resolution.
  explicit TFastBMP(const TPixelGraphic& image);
  TFastBMP(const TFastBMP& other);
  TFastBMP& operator=(const TFastBMP& other);
  TFastBMP(TFastBMP&&) noexcept = default;
  TFastBMP& operator=(TFastBMP&&) noexcept = default;

  void SetSize(int width, int height);  // black
  // `image` becomes a 24-bit image of this bitmap's size and pixels.
  void CopyTo(TPixelGraphic& image) const;

  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  int RowPadding() const { return fWidth % 4; }
  int RowStride() const { return 3 * fWidth + RowPadding(); }
  std::uint8_t* Scanline(int y) { return fScanlines[static_cast<std::size_t>(y)]; }
  const std::uint8_t* Scanline(int y) const { return fScanlines[static_cast<std::size_t>(y)]; }
  std::uint8_t* PixelMemory() { return fMemory.data(); }
  std::uint8_t* Pixel(int x, int y) { return Scanline(y) + 3 * static_cast<std::ptrdiff_t>(x); }
  const std::uint8_t* Pixel(int x, int y) const { return Scanline(y) + 3 * static_cast<std::ptrdiff_t>(x); }
  TRGB Color(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return RGBOf(p[2], p[1], p[0]);
  }
  void SetColor(int x, int y, TRGB c) {
    std::uint8_t* p = Pixel(x, y);
    p[0] = static_cast<std::uint8_t>(BlueOf(c));
    p[1] = static_cast<std::uint8_t>(GreenOf(c));
    p[2] = static_cast<std::uint8_t>(RedOf(c));
  }

 private:
  void BuildRows();

  int fWidth = 0;
  int fHeight = 0;
  std::vector<std::uint8_t> fMemory;
  std::vector<std::uint8_t*> fScanlines;  // row 0 = top
};
