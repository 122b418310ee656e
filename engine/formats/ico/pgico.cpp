/*
 * Reads Windows icon files. CheckDirectory checks the 6-byte directory and its 16-byte entries
 * against the stream's size, then returns the stream to its starting position. Load rebuilds the
 * chosen image in memory as a single-icon file with its own directory, entry and 40-byte info
 * header. It copies the palette, colour bits and mask bits from the stream behind that header and
 * records the offsets PixelColor uses. The reader turns each row into B, G, R bytes, with masked
 * pixels becoming the handler's transparent colour. GetInfo reports sizes from each image's info
 * header.
 */
#include "formats/ico/pgico.h"

#include <algorithm>
#include <cstring>

#include "pg_stream.h"
#include "pixel_graphic.h"

const char* const kIcoNotAnIcon = "Not an Icon file";
const char* const kIcoIndexOutOfBounds = "Index out of bounds";

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kInfoHeaderSize = 40;
constexpr int kIconImageOffset = kDirectorySize + kEntrySize;  // 22

struct TIcoEntry {
  std::uint32_t bytesInResource = 0;
  std::uint32_t imageOffset = 0;
};

// All icon fields are little-endian.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t* p, std::uint32_t v) {
  PutU16(p, v);
  PutU16(p + 2, v >> 16);
}

// Reads `count` bytes at `base + offset`, restoring nothing; false when short.
bool ReadAt(TStream& stream, std::int64_t at, void* buffer, std::int64_t count) {
  stream.SetPosition(at);
  return stream.Read(buffer, count) == count;
}

TIcoEntry ReadEntry(TStream& stream, std::int64_t base, int k, std::uint8_t (&raw)[kEntrySize]) {
  if (!ReadAt(stream, base + kDirectorySize + std::int64_t{kEntrySize} * k, raw, kEntrySize))
    throw EPixelGraphic(kIcoNotAnIcon);
  // Bytes 8 to 11 of an entry hold the resource size, and bytes 12 to 15 its offset from the start
  // of the directory.
  return TIcoEntry{U32(raw + 8), U32(raw + 12)};
}

std::string ColorsOf(int bitCount) {
  // Bit counts outside 0 to 63 give an empty text, since the shift would be out of range. For
  // example, 4 gives "16".
  if (bitCount < 0 || bitCount > 63) return "";
  return std::to_string(std::uint64_t{1} << bitCount);
}

}  // namespace

// ----------------------------------------------------------------- tIconHandler

TIcoDirectory tIconHandler::CheckDirectory(TStream& stream) {
  // Every offset is relative to where the directory starts, which is the stream's position on
  // entry.
  const std::int64_t base = stream.Position();
  TIcoDirectory result;
  try {
    const std::int64_t size = stream.Size() - base;
    std::uint8_t dir[kDirectorySize];
    // A file of 6 bytes or fewer, or a short read, leaves the default result, which callers treat
    // as not an icon.
    if (size > kDirectorySize && stream.Read(dir, kDirectorySize) == kDirectorySize) {
      const int reserved = U16(dir), type = U16(dir + 2), count = U16(dir + 4);
      // Type 1 is an icon and type 2 a cursor, and the whole entry table must fit in the file.
      bool ok = reserved == 0 && (type == 1 || type == 2) && count != 0 &&
                size >= kDirectorySize + std::int64_t{kEntrySize} * count;
      std::vector<std::uint8_t> entries;
      if (ok) {
        entries.resize(static_cast<std::size_t>(kEntrySize) * static_cast<std::size_t>(count));
        ok = stream.Read(entries.data(), static_cast<std::int64_t>(entries.size())) ==
             static_cast<std::int64_t>(entries.size());
      }
      // Each entry's image must end within the file; a single bad entry rejects the whole
      // directory.
      for (int k = 0; ok && k < count; ++k) {
        const std::uint8_t* e = entries.data() + static_cast<std::size_t>(kEntrySize) * static_cast<std::size_t>(k);
        // Both are 32-bit in the file; their sum is taken in 64 bits.
        ok = std::int64_t{U32(e + 12)} + std::int64_t{U32(e + 8)} <= size;
      }
      if (ok) result = TIcoDirectory{count, type};
    }
  } catch (const EPixelGraphic&) {
    result = TIcoDirectory{};
  }
  stream.SetPosition(base);
  return result;
}

// The stream's position is taken as the directory start and restored after the header read. The
// stored height covers both colour and mask, so it is halved: 64 gives 32.
void tIconHandler::EntrySize(TStream& stream, int k, int& width, int& height, int& bitCount) {
  const std::int64_t base = stream.Position();
  std::uint8_t raw[kEntrySize];
  const TIcoEntry e = ReadEntry(stream, base, k, raw);
  std::uint8_t h[kInfoHeaderSize];
  const bool ok = ReadAt(stream, base + e.imageOffset, h, kInfoHeaderSize);
  stream.SetPosition(base);
  if (!ok) throw EPixelGraphic(kIcoNotAnIcon);
  width = I32(h + 4);
  height = I32(h + 8) / 2;
  bitCount = U16(h + 14);
}

void tIconHandler::Clear() {
  fIcon.clear();
  fPalette.clear();
  fWidth = fHeight = fBitCount = fColors = fType = 0;
  fColorRowLength = fMaskRowLength = fColorBitsOffset = fMaskBitsOffset = 0;
}

bool tIconHandler::Load(TStream& stream, int k) {
  Clear();
  const std::int64_t base = stream.Position();
  const TIcoDirectory dir = CheckDirectory(stream);
  // An unreadable directory, or an index past its entries, gives false with the handler left
  // empty.
  if (dir.Count == 0 || k < 0 || k >= dir.Count) return false;

  std::uint8_t raw[kEntrySize];
  const TIcoEntry entry = ReadEntry(stream, base, k, raw);
  std::uint8_t h[kInfoHeaderSize];
  const bool headerRead = ReadAt(stream, base + entry.imageOffset, h, kInfoHeaderSize);
  // The image data follows its info header directly, so its position is taken right after that
  // read.
  const std::int64_t dataPos = stream.Position();
  stream.SetPosition(base);
  if (!headerRead) return false;

  const std::int64_t width = I32(h + 4);
  const std::int64_t height = I32(h + 8) / 2;
  const int bitCount = U16(h + 14);
  // Only 8 to 64 pixels per side are accepted, so each side fits the single byte stored in the
  // rebuilt entry.
  if (width < 8 || width > 64 || height < 8 || height > 64) return false;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
  if (dir.Type != 1 && dir.Type != 2) return false;

  const int colors = 1 << bitCount;
  // Rows of both bit blocks are padded to whole 32-bit words.
  const std::int64_t colorRow = (width * bitCount + 31) / 32 * 4;
  // For example, width 32 at 4 bits gives colour rows of (128 + 31) / 32 * 4 = 16 bytes and mask
  // rows of (32 + 31) / 32 * 4 = 4 bytes.
  const std::int64_t maskRow = (width + 31) / 32 * 4;
  const std::int64_t paletteBytes = 4 * std::int64_t{colors};
  const std::int64_t colorBits = colorRow * height;
  const std::int64_t maskBits = maskRow * height;
  const std::int64_t resource = kInfoHeaderSize + paletteBytes + colorBits + maskBits;
  // The entry's stated size must equal the computed one exactly. For 32x32 at 4 bits that is 40 +
  // 64 + 512 + 128 = 744.
  if (std::int64_t{entry.bytesInResource} != resource) return false;

  // The buffer is zero-filled, so the reserved fields and every header field not set below stay 0.
  fIcon.assign(static_cast<std::size_t>(kIconImageOffset + resource), 0);
  std::uint8_t* icon = fIcon.data();
  PutU16(icon + 2, static_cast<std::uint32_t>(dir.Type));
  PutU16(icon + 4, 1);
  std::uint8_t* e = icon + kDirectorySize;
  e[0] = static_cast<std::uint8_t>(width);
  e[1] = static_cast<std::uint8_t>(height);
  e[2] = static_cast<std::uint8_t>(colors);  // 256 is stored as 0
  PutU16(e + 4, 1);
  PutU16(e + 6, static_cast<std::uint32_t>(bitCount));
  PutU32(e + 8, static_cast<std::uint32_t>(resource));
  PutU32(e + 12, kIconImageOffset);
  std::uint8_t* bi = icon + kIconImageOffset;
  PutU32(bi, kInfoHeaderSize);
  PutU32(bi + 4, static_cast<std::uint32_t>(width));
  // The height is stored doubled, as it was read, to cover colour and mask.
  PutU32(bi + 8, static_cast<std::uint32_t>(2 * height));
  PutU16(bi + 12, 1);
  PutU16(bi + 14, static_cast<std::uint32_t>(bitCount));
  PutU32(bi + 20, static_cast<std::uint32_t>(colorBits + maskBits));

  std::uint8_t* data = bi + kInfoHeaderSize;
  // The palette and both bit blocks are read in one go behind the rebuilt header. A short read
  // clears the handler.
  const bool dataRead = ReadAt(stream, dataPos, data, paletteBytes + colorBits + maskBits);
  stream.SetPosition(base);
  if (!dataRead) {
    Clear();
    return false;
  }
  fPalette.resize(static_cast<std::size_t>(colors));
  for (int i = 0; i < colors; ++i) {
    std::uint8_t* q = data + 4 * i;
    std::swap(q[0], q[2]);  // blue-green-red to red-green-blue
    fPalette[static_cast<std::size_t>(i)] = RGBOf(q[0], q[1], q[2]);
  }

  fWidth = static_cast<int>(width);
  fHeight = static_cast<int>(height);
  fBitCount = bitCount;
  fColors = colors;
  fType = dir.Type;
  fColorRowLength = colorRow;
  fMaskRowLength = maskRow;
  // These offsets point into fIcon, past the rebuilt directory, entry, header and palette.
  fColorBitsOffset = kIconImageOffset + kInfoHeaderSize + paletteBytes;
  fMaskBitsOffset = fColorBitsOffset + colorBits;
  return true;
}

// x and y must lie inside the loaded image; nothing here checks them.
TRGB tIconHandler::PixelColor(int x, int y) const {
  const int stored = fHeight - 1 - y;  // bottom row first
  const std::uint8_t* mask = fIcon.data() + fMaskBitsOffset + fMaskRowLength * stored;
  // A set mask bit, counted from the most significant bit as the leftmost pixel, makes the pixel
  // transparent.
  if ((mask[x >> 3] >> (7 - (x & 7))) & 1) return kTransparentColor;
  const std::uint8_t* bits = fIcon.data() + fColorBitsOffset + fColorRowLength * stored;
  int index = 0;
  switch (fBitCount) {
    case 1: index = (bits[x >> 3] >> (7 - (x & 7))) & 1; break;
    // At 4 bits, the high nibble holds the even pixel.
    case 4: index = (x & 1) ? (bits[x >> 1] & 0x0F) : (bits[x >> 1] >> 4); break;
    default: index = bits[x]; break;
  }
  return fPalette[static_cast<std::size_t>(index)];
}

// Writes fWidth pixels of 3 bytes each, so bgr must hold 3 * fWidth bytes.
void tIconHandler::ColorRow(int y, std::uint8_t* bgr) const {
  for (int x = 0; x < fWidth; ++x) {
    const TRGB c = PixelColor(x, y);
    bgr[0] = static_cast<std::uint8_t>(BlueOf(c));
    bgr[1] = static_cast<std::uint8_t>(GreenOf(c));
    bgr[2] = static_cast<std::uint8_t>(RedOf(c));
    bgr += 3;
  }
}

// --------------------------------------------------------- tIcoFileFormatReader

tIcoFileFormatReader::tIcoFileFormatReader() {
  Extension = "ico";
  Description = "Windows Icon";
  InFilter = true;
  DetectsContent = true;
}

bool tIcoFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  // Only type 1 passes, so cursor files are not detected.
  return valid >= 6 && U16(header) == 0 && U16(header + 2) == 1 && U16(header + 4) != 0;
}

void tIcoFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  graphic.Transparent = true;
  graphic.TransparentColor = tIconHandler::kTransparentColor;
  const TIcoDirectory dir = tIconHandler::CheckDirectory(stream);
  // Cursor files, type 2, pass CheckDirectory but are refused here.
  if (dir.Type != 1 || dir.Count == 0) throw EPixelGraphic(kIcoNotAnIcon);
  tIconHandler icon;
  // Any image Load cannot take, such as one outside 8 to 64 pixels or with another bit count, is
  // reported as out of bounds.
  if (index < 0 || index >= dir.Count || !icon.Load(stream, index)) throw EPixelGraphic(kIcoIndexOutOfBounds);

  graphic.SetSize(icon.Width(), icon.Height(), cr24Bit);
  graphic.Transparent = true;
  graphic.TransparentColor = tIconHandler::kTransparentColor;
  graphic.SetPaletteCount(0);
  graphic.ProgressStart();
  try {
    for (int y = 0; y < icon.Height(); ++y) {
      icon.ColorRow(y, graphic.ScanLine(y));
      // Progress runs from 0 to Height - 1, and a true return stops the copy.
      if (graphic.Progress(y, icon.Height() - 1)) break;
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

void tIcoFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  info = TFileInfo{};
  info.ImageCount = 1;
  const TIcoDirectory dir = tIconHandler::CheckDirectory(stream);
  if (dir.Type != 1 || dir.Count == 0) throw EPixelGraphic(kIcoNotAnIcon);
  info.ImageCount = dir.Count;
  int width = 0, height = 0, bitCount = 0;
  // Sizes come from each image's info header rather than its directory entry, and the stream's
  // position is kept.
  tIconHandler::EntrySize(stream, 0, width, height, bitCount);
  info.Width = width;
  info.Height = height;
  info.BitsPerPixel = bitCount;
  // A single image names its colour count only at 1, 4 or 8 bits; other depths leave ColorsText
  // empty.
  if (dir.Count == 1) {
    if (bitCount == 1 || bitCount == 4 || bitCount == 8) info.ColorsText = ColorsOf(bitCount);
    return;
  }
  int minWidth = width, maxWidth = width, minBits = bitCount, maxBits = bitCount;
  for (int k = 1; k < dir.Count; ++k) {
    tIconHandler::EntrySize(stream, k, width, height, bitCount);
    minWidth = std::min(minWidth, width);
    maxWidth = std::max(maxWidth, width);
    minBits = std::min(minBits, bitCount);
    maxBits = std::max(maxBits, bitCount);
  }
  // With several images, ranges of widths and colour counts are reported independently. For
  // example, 16x16 at 4 bits and 32x32 at 8 bits give "Colors 16..256" and "Sizes 16..32".
  info.ExtraText = "Colors " + ColorsOf(minBits) + ".." + ColorsOf(maxBits);
  info.SubformatText = "Sizes " + std::to_string(minWidth) + ".." + std::to_string(maxWidth);
}
