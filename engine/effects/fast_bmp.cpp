/*
 * Creates, copies and exports the effects' 24-bit bitmaps. All pixels live in one byte vector, and
 * the table of row pointers into it is rebuilt whenever that vector is replaced, so a copy points
 * into its own memory. Images are read in row by row and written back inside a single update.
 */
#include "fast_bmp.h"

#include <cstring>

#include "filters/source_rows.h"
#include "pixel_graphic.h"

TFastBMP::TFastBMP(int width, int height) { SetSize(width, height); }

TFastBMP::TFastBMP(const TPixelGraphic& image) {
  SetSize(image.Width(), image.Height());
  if (image.Empty()) return;
  for (int y = 0; y < fHeight; ++y) ReadRowBGR(image, y, Scanline(y));
}

TFastBMP::TFastBMP(const TFastBMP& other) : fWidth(other.fWidth), fHeight(other.fHeight), fMemory(other.fMemory) {
  BuildRows();
}

TFastBMP& TFastBMP::operator=(const TFastBMP& other) {
  if (this != &other) {
    fWidth = other.fWidth;
    fHeight = other.fHeight;
    fMemory = other.fMemory;
    BuildRows();
  }
  return *this;
}

void TFastBMP::SetSize(int width, int height) {
  if (width < 0 || height < 0) throw EPGInvalidSize(EngineMessage(width < 0 ? 22 : 21));
  // Each row counts its padding: width 5 gives 15 + 1 = 16 bytes per row.
  const std::int64_t bytes = (3 * static_cast<std::int64_t>(width) + width % 4) * height;
  if (bytes > MaxImageBytes) throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
  fWidth = width;
  fHeight = height;
  fMemory.assign(static_cast<std::size_t>(bytes), 0);
  BuildRows();
}

void TFastBMP::BuildRows() {
  fScanlines.resize(static_cast<std::size_t>(fHeight));
  for (int y = 0; y < fHeight; ++y)
    fScanlines[static_cast<std::size_t>(y)] = fMemory.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(RowStride());
}

void TFastBMP::CopyTo(TPixelGraphic& image) const {
  image.BeginUpdate();
  try {
    image.SetSize(fWidth, fHeight, cr24Bit);
    // Stops copying if SetSize left the image empty.
    for (int y = 0; y < fHeight && !image.Empty(); ++y)
      std::memcpy(image.ScanLine(y), Scanline(y), static_cast<std::size_t>(fWidth) * 3);
  } catch (...) {
    image.EndUpdate();
    throw;
  }
  image.EndUpdate();
}
