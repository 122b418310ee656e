/*
 * Produces source rows as blue, green, red bytes. 24-bit images hand out their scanlines directly;
 * others are converted through Colors into a ring buffer that TSourceRows reuses. Reset must be
 * called with an image before Row.
 */
#include "filters/source_rows.h"

#include <cstring>

#include "pixel_graphic.h"

void ReadRowBGR(const TPixelGraphic& image, int y, std::uint8_t* out) {
  const int width = image.Width();
  if (image.ColorResolution() == cr24Bit) {
    // A 24-bit scanline already holds blue, green, red bytes, so the row is copied whole.
    std::memcpy(out, image.ScanLine(y), static_cast<std::size_t>(width) * 3);
    return;
  }
  for (int x = 0; x < width; ++x, out += 3) {
    const TRGB c = image.Colors(x, y);
    out[0] = static_cast<std::uint8_t>(BlueOf(c));
    out[1] = static_cast<std::uint8_t>(GreenOf(c));
    out[2] = static_cast<std::uint8_t>(RedOf(c));
  }
}

void ColorsToBGR(const TRGB* colours, int count, std::uint8_t* out) {
  for (int x = 0; x < count; ++x, out += 3) {
    const TRGB c = colours[x];
    out[0] = static_cast<std::uint8_t>(c >> 16);
    out[1] = static_cast<std::uint8_t>(c >> 8);
    out[2] = static_cast<std::uint8_t>(c);
  }
}

void BGRToColors(const std::uint8_t* bgr, int count, TRGB* out) {
  for (int x = 0; x < count; ++x, bgr += 3) out[x] = RGBOf(bgr[2], bgr[1], bgr[0]);
}

void TSourceRows::Reset(const TPixelGraphic* image, int slots) {
  fImage = image;
  fSlots = slots < 1 ? 1 : slots;
  fBuffer.clear();
  fHeld.clear();
  if (image && image->ColorResolution() != cr24Bit) {
    fBuffer.resize(static_cast<std::size_t>(fSlots) * static_cast<std::size_t>(image->Width()) * 3);
    fHeld.assign(static_cast<std::size_t>(fSlots), -1);
  }
}

const std::uint8_t* TSourceRows::Row(int y) {
  if (fImage->ColorResolution() == cr24Bit) return fImage->ScanLine(y);
  // With 3 slots, rows 4 and 7 share slot 1: reading row 7 overwrites the bytes an earlier Row(4)
  // returned.
  const int slot = y % fSlots;
  std::uint8_t* row = fBuffer.data() + static_cast<std::size_t>(slot) * static_cast<std::size_t>(fImage->Width()) * 3;
  // A row is converted again only when its slot holds a different row.
  if (fHeld[static_cast<std::size_t>(slot)] != y) {
    ReadRowBGR(*fImage, y, row);
    fHeld[static_cast<std::size_t>(slot)] = y;
  }
  return row;
}
