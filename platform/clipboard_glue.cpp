/*
 * Converts pictures between the engine's packed DIBs, QImage and BMP file bytes, and moves them on
 * and off the clipboard. A copy first decodes the DIB through the engine, then offers it both as
 * an image and wrapped as a BMP file. A paste prefers the BMP entry, if the engine can decode it,
 * and otherwise builds a 24-bit DIB from the clipboard image. Header fields are read and written
 * at fixed info-header offsets with the little-endian helpers.
 */
#include "platform/clipboard_glue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

#include "platform/graphic_qimage.h"

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;
const QString kBmpMime = QStringLiteral("image/bmp");

// These helpers read and write little-endian whatever the host byte order is; callers check for at
// least 40 bytes before reading.
std::uint32_t U32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}

}  // namespace

QImage PackedDibToImage(const std::uint8_t* data, std::size_t size) {
  // Pasted data comes from other programs: the engine's DIB reader, which
  // checks every size against the data, reads it; damage refuses the paste.
  if (!data || size < kInfoHeaderSize) return {};
  try {
    TPixelGraphic graphic;
    graphic.ReadWarningAction = pgwaRaise;
    graphic.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, data, static_cast<std::int64_t>(size));
    // Converted to RGB32, so callers get one pixel format whatever the DIB's depth.
    return ToQImage(graphic).convertToFormat(QImage::Format_RGB32);
  } catch (...) {
    // Any exception, not only the engine's, gives a null image.
    return {};
  }
}

std::vector<std::uint8_t> ImageToPackedDib(const QImage& image) {
  if (image.isNull()) return {};
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  const std::size_t width = std::size_t(bgr.width());
  const std::size_t height = std::size_t(bgr.height());
  // Rows are padded to four bytes: width 3 gives 9 pixel bytes and a stride of 12.
  const std::size_t stride = ((width * 24 + 31) / 32) * 4;
  // Zero-filled, so row padding and the header fields not set below, such as the colours used,
  // stay zero.
  std::vector<std::uint8_t> dib(kInfoHeaderSize + stride * height, 0);
  std::uint8_t* h = dib.data();
  PutU32(h, kInfoHeaderSize);
  PutU32(h + 4, std::uint32_t(width));
  // A positive height marks the rows as stored bottom-up, which the copy below follows.
  PutU32(h + 8, std::uint32_t(height));
  PutU16(h + 12, 1);
  PutU16(h + 14, 24);
  PutU32(h + 16, kBiRgb);
  PutU32(h + 20, std::uint32_t(stride * height));
  PutU32(h + 24, 3780);  // 96 dots per inch
  PutU32(h + 28, 3780);
  for (std::size_t y = 0; y < height; ++y)
    std::memcpy(dib.data() + kInfoHeaderSize + stride * (height - 1 - y), bgr.constScanLine(int(y)), width * 3);
  return dib;
}

QByteArray PackedDibToBmpFile(const std::vector<std::uint8_t>& dib) {
  if (dib.size() < kInfoHeaderSize) return {};
  const std::uint8_t* d = dib.data();
  const std::uint32_t headerSize = U32(d);
  const int bitCount = U16(d + 14);
  const std::uint32_t compression = U32(d + 16);
  const std::uint32_t colorsUsed = U32(d + 32);
  std::size_t bitsOffset = headerSize;
  // A 40-byte header with bit fields is followed by three 4-byte masks.
  if (compression == kBiBitFields && headerSize == kInfoHeaderSize) bitsOffset += 12;
  // With 8 bits and colours used 0, the table has 256 entries of 4 bytes, 1024 bytes in all.
  if (bitCount <= 8) bitsOffset += 4 * std::size_t(colorsUsed ? colorsUsed : (1u << bitCount));
  QByteArray file(int(kFileHeaderSize), '\0');
  auto* f = reinterpret_cast<std::uint8_t*>(file.data());
  f[0] = 'B';
  f[1] = 'M';
  PutU32(f + 2, std::uint32_t(kFileHeaderSize + dib.size()));
  // The offset of the pixel bits from the start of the file: a 24-bit DIB with a 40-byte header
  // gives 14 + 40 = 54.
  PutU32(f + 10, std::uint32_t(kFileHeaderSize + bitsOffset));
  file.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
  return file;
}

std::vector<std::uint8_t> BmpFileToPackedDib(const QByteArray& file) {
  // The size and offset fields of the file header are not read; everything after its 14 bytes is
  // taken as the DIB.
  if (file.size() <= qsizetype(kFileHeaderSize + kInfoHeaderSize) || file[0] != 'B' || file[1] != 'M') return {};
  const auto* begin = reinterpret_cast<const std::uint8_t*>(file.constData()) + kFileHeaderSize;
  return std::vector<std::uint8_t>(begin, begin + (file.size() - qsizetype(kFileHeaderSize)));
}

bool PutPackedDibOnClipboard(const std::vector<std::uint8_t>& dib) {
  // Decoding first means a DIB that cannot be read never replaces what the clipboard holds.
  const QImage image = PackedDibToImage(dib.data(), dib.size());
  if (image.isNull()) return false;
  auto* mime = new QMimeData;
  mime->setImageData(image);
  mime->setData(kBmpMime, PackedDibToBmpFile(dib));
  // The clipboard takes ownership of the mime data.
  QGuiApplication::clipboard()->setMimeData(mime);
  return true;
}

std::vector<std::uint8_t> PackedDibFromClipboard() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return {};
  if (mime->hasFormat(kBmpMime)) {
    std::vector<std::uint8_t> dib = BmpFileToPackedDib(mime->data(kBmpMime));
    // A BMP entry the engine cannot decode falls through to the image rather than failing the
    // paste.
    if (!PackedDibToImage(dib.data(), dib.size()).isNull()) return dib;
  }
  // Any alpha is lost in the 24-bit conversion.
  if (mime->hasImage()) return ImageToPackedDib(qvariant_cast<QImage>(mime->imageData()));
  return {};
}
