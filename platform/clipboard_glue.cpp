#include "platform/clipboard_glue.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;
const QString kBmpMime = QStringLiteral("image/bmp");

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

// Value of a channel under a bit-field mask, scaled to 0..255.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit TChannel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  int Of(std::uint32_t pixel) const {
    if (!max) return 0;
    return int((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

}  // namespace

QImage PackedDibToImage(const std::uint8_t* data, std::size_t size) {
  if (!data || size < kInfoHeaderSize) return {};
  const std::uint32_t headerSize = U32(data);
  if (headerSize < kInfoHeaderSize || headerSize > size) return {};
  const std::int64_t width = std::int32_t(U32(data + 4));
  const std::int64_t signedHeight = std::int32_t(U32(data + 8));
  const int bitCount = U16(data + 14);
  const std::uint32_t compression = U32(data + 16);
  const std::uint32_t colorsUsed = U32(data + 32);
  const bool topDown = signedHeight < 0;
  const std::int64_t height = topDown ? -signedHeight : signedHeight;
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return {};
  if (width * height > (std::int64_t(1) << 28)) return {};  // 1 GB of RGB32: refuse

  std::size_t offset = headerSize;
  std::uint32_t masks[3] = {0, 0, 0};
  if (compression == kBiBitFields) {
    if (bitCount != 16 && bitCount != 32) return {};
    if (headerSize >= 52) {  // V2 and later headers carry the masks inside
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + 40 + 4 * i);
    } else {
      if (size < offset + 12) return {};
      for (int i = 0; i < 3; ++i) masks[i] = U32(data + offset + 4 * i);
      offset += 12;
    }
  } else if (compression == kBiRgb) {
    if (bitCount == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bitCount == 32) {
      masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
  } else {
    return {};
  }
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    return {};

  std::uint32_t paletteCount = 0;
  if (bitCount <= 8) paletteCount = colorsUsed ? colorsUsed : (1u << bitCount);
  if (paletteCount > 256) return {};
  if (size - offset < std::size_t(paletteCount) * 4) return {};
  const std::uint8_t* palette = data + offset;
  offset += std::size_t(paletteCount) * 4;

  const std::size_t stride = std::size_t(((width * bitCount + 31) / 32) * 4);
  if ((size - offset) / stride < std::size_t(height)) return {};
  const std::uint8_t* bits = data + offset;

  QImage image(int(width), int(height), QImage::Format_RGB32);
  if (image.isNull()) return {};
  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]);
  auto paletteColor = [&](std::uint32_t index) -> QRgb {
    if (index >= paletteCount) return qRgb(0, 0, 0);
    const std::uint8_t* e = palette + 4 * index;
    return qRgb(e[2], e[1], e[0]);
  };
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = bits + stride * std::size_t(topDown ? y : height - 1 - y);
    QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (bitCount) {
        case 1:
          out[x] = paletteColor((row[x >> 3] >> (7 - (x & 7))) & 1);
          break;
        case 4:
          out[x] = paletteColor((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
          break;
        case 8:
          out[x] = paletteColor(row[x]);
          break;
        case 16: {
          const std::uint32_t p = U16(row + 2 * x);
          out[x] = qRgb(red.Of(p), green.Of(p), blue.Of(p));
          break;
        }
        case 24:
          out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
          break;
        case 32: {
          const std::uint32_t p = U32(row + 4 * x);
          out[x] = qRgb(red.Of(p), green.Of(p), blue.Of(p));
          break;
        }
      }
    }
  }
  return image;
}

std::vector<std::uint8_t> ImageToPackedDib(const QImage& image) {
  if (image.isNull()) return {};
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  const std::size_t width = std::size_t(bgr.width());
  const std::size_t height = std::size_t(bgr.height());
  const std::size_t stride = ((width * 24 + 31) / 32) * 4;
  std::vector<std::uint8_t> dib(kInfoHeaderSize + stride * height, 0);
  std::uint8_t* h = dib.data();
  PutU32(h, kInfoHeaderSize);
  PutU32(h + 4, std::uint32_t(width));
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
  if (compression == kBiBitFields && headerSize == kInfoHeaderSize) bitsOffset += 12;
  if (bitCount <= 8) bitsOffset += 4 * std::size_t(colorsUsed ? colorsUsed : (1u << bitCount));
  QByteArray file(int(kFileHeaderSize), '\0');
  auto* f = reinterpret_cast<std::uint8_t*>(file.data());
  f[0] = 'B';
  f[1] = 'M';
  PutU32(f + 2, std::uint32_t(kFileHeaderSize + dib.size()));
  PutU32(f + 10, std::uint32_t(kFileHeaderSize + bitsOffset));
  file.append(reinterpret_cast<const char*>(dib.data()), qsizetype(dib.size()));
  return file;
}

std::vector<std::uint8_t> BmpFileToPackedDib(const QByteArray& file) {
  if (file.size() <= qsizetype(kFileHeaderSize + kInfoHeaderSize) || file[0] != 'B' || file[1] != 'M') return {};
  const auto* begin = reinterpret_cast<const std::uint8_t*>(file.constData()) + kFileHeaderSize;
  return std::vector<std::uint8_t>(begin, begin + (file.size() - qsizetype(kFileHeaderSize)));
}

bool PutPackedDibOnClipboard(const std::vector<std::uint8_t>& dib) {
  const QImage image = PackedDibToImage(dib.data(), dib.size());
  if (image.isNull()) return false;
  auto* mime = new QMimeData;
  mime->setImageData(image);
  mime->setData(kBmpMime, PackedDibToBmpFile(dib));
  QGuiApplication::clipboard()->setMimeData(mime);
  return true;
}

std::vector<std::uint8_t> PackedDibFromClipboard() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime) return {};
  if (mime->hasFormat(kBmpMime)) {
    std::vector<std::uint8_t> dib = BmpFileToPackedDib(mime->data(kBmpMime));
    if (!PackedDibToImage(dib.data(), dib.size()).isNull()) return dib;
  }
  if (mime->hasImage()) return ImageToPackedDib(qvariant_cast<QImage>(mime->imageData()));
  return {};
}
