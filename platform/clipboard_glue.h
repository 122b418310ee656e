// Pictures on the clipboard. The engine speaks packed DIBs (info header,
// colour table, bottom-up pixel rows); the desktop speaks images and BMP
// files. A copy offers both an image and "image/bmp" (the packed DIB behind a
// BMP file header), so other programs and our own paste both work.
#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

#include "engine/pixel_graphic.h"

// A packed DIB of 1, 4, 8, 16, 24 or 32 bits per pixel (uncompressed or bit
// fields) as an RGB32 image; a null image for anything malformed or truncated.
QImage PackedDibToImage(const std::uint8_t* data, std::size_t size);
// The image as a 24-bit bottom-up packed DIB.
std::vector<std::uint8_t> ImageToPackedDib(const QImage& image);
// BMP file <-> packed DIB (adds or strips the 14-byte file header; an empty
// result for input that is not one).
QByteArray PackedDibToBmpFile(const std::vector<std::uint8_t>& dib);
std::vector<std::uint8_t> BmpFileToPackedDib(const QByteArray& file);

// Puts a packed DIB on the clipboard; false (clipboard unchanged) when the
// DIB cannot be read.
bool PutPackedDibOnClipboard(const std::vector<std::uint8_t>& dib);
// The clipboard's picture as a packed DIB, empty when it holds none.
std::vector<std::uint8_t> PackedDibFromClipboard();

// The engine image on the clipboard, and back.
inline bool CopyGraphicToClipboard(TPixelGraphic& graphic) {
  return PutPackedDibOnClipboard(graphic.SaveToClipboardFormat());
}
inline bool PasteGraphicFromClipboard(TPixelGraphic& graphic) {
  const std::vector<std::uint8_t> dib = PackedDibFromClipboard();
  if (dib.empty()) return false;
  graphic.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, dib.data(), static_cast<std::int64_t>(dib.size()));
  return true;
}
