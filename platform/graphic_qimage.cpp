/*
 * Turns engine images, whose pixel memory is stored bottom row first, into QImages. WrapBottomUp
 * views the engine's memory directly where Qt has a matching format. Indexed8BottomUp copies a
 * 4-bit image, which Qt has no format for, into an 8-bit one. ToQImage flips either result into a
 * top-down image that owns its pixels.
 */
#include "platform/graphic_qimage.h"

#include <cstring>

QList<QRgb> QtColorTable(const TPixelGraphic& graphic) {
  QList<QRgb> table;
  const auto& entries = graphic.ColorTable();
  table.reserve(static_cast<qsizetype>(entries.size()));
  // The top byte is forced to 0xFF, so palette colours draw opaque whatever the engine stores
  // there.
  for (std::uint32_t e : entries) table.append(0xFF000000u | (e & 0x00FFFFFFu));
  return table;
}

QImage WrapBottomUp(const TPixelGraphic& graphic) {
  if (graphic.Empty()) return {};
  QImage::Format format;
  switch (graphic.ColorResolution()) {
    case cr24Bit: format = QImage::Format_BGR888; break;
    case cr8Bit: format = QImage::Format_Indexed8; break;
    case cr1Bit: format = QImage::Format_Mono; break;
    default: return {};
  }
  // The writable-memory constructor: setting the colour table then never
  // detaches (copies) the pixels.
  QImage image(const_cast<uchar*>(graphic.Bits()), graphic.Width(), graphic.Height(),
               static_cast<qsizetype>(graphic.BytesPerLine()), format);
  if (format != QImage::Format_BGR888) image.setColorTable(QtColorTable(graphic));
  return image;
}

QImage Indexed8BottomUp(const TPixelGraphic& graphic, const QRect& part) {
  const QRect r = part.intersected(QRect(0, 0, graphic.Width(), graphic.Height()));
  // The part is cut to the image first. A part that does not overlap the image at all gives a null
  // image.
  if (graphic.Empty() || r.isEmpty()) return {};
  QImage out(r.width(), r.height(), QImage::Format_Indexed8);
  if (out.isNull()) return {};
  out.setColorTable(QtColorTable(graphic));
  const int bits = graphic.BitCount();
  for (int j = 0; j < r.height(); ++j) {
    const int y = r.bottom() - j;  // memory order: bottom row first
    const std::uint8_t* src = graphic.ScanLine(y);
    uchar* dst = out.scanLine(j);
    for (int i = 0; i < r.width(); ++i) {
      const int x = r.left() + i;
      switch (bits) {
        // Two pixels per byte, even x in the high nibble: x = 5 reads the low nibble of byte 2.
        case 4: dst[i] = (x & 1) ? (src[x >> 1] & 0x0F) : (src[x >> 1] >> 4); break;
        // Eight pixels per byte, most significant bit first: x = 10 reads bit 5 of byte 1.
        case 1: dst[i] = (src[x >> 3] >> (7 - (x & 7))) & 1; break;
        default: dst[i] = src[x]; break;
      }
    }
  }
  return out;
}

QImage ToQImage(const TPixelGraphic& graphic) {
  if (graphic.Empty()) return {};
  if (graphic.ColorResolution() == cr4Bit) {
    return Indexed8BottomUp(graphic, QRect(0, 0, graphic.Width(), graphic.Height())).mirrored(false, true);
  }
  // The flipped image owns its pixels, so it stays valid after the engine image changes or goes
  // away.
  return WrapBottomUp(graphic).mirrored(false, true);  // mirrored() always copies
}
