// Windows bitmap reader and writer.
#include "formats/bmp/bmp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data_floor.h"
#include "format_errors.h"
#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

bool BMP16BitExpand = true;

namespace {

constexpr const char* kBMP = "BMP";
using EBMP = EPGBMPFileFormatReader;

// Throws the BMP reader's exception with the message prefixed by the format name; it never
// returns.
[[noreturn]] void Fail(const std::string& text) { FormatError<EBMP>(kBMP, text); }

// Little-endian: bytes 0x34, 0x12 read as 0x1234. In U32 the top byte is widened first so shifting
// it by 24 cannot overflow int.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;
enum : std::uint32_t { kBI_RGB = 0, kBI_RLE8 = 1, kBI_RLE4 = 2, kBI_BITFIELDS = 3 };

// Fields common to both header sizes; the core header leaves compression, sizeImage and clrUsed at
// their defaults.
struct THeader {
  // Set for the 12-byte core header, whose colour table has 3-byte entries.
  bool core = false;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top-down
  int planes = 0;
  int bitCount = 0;
  std::uint32_t compression = kBI_RGB;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;
};

// Reads and checks the 12- or 40-byte header at the stream's position.
THeader ReadHeader(TStream& stream) {
  // Sized for the larger header; its first 4 bytes, the header size, decide how much more is read.
  std::uint8_t b[kInfoHeaderSize];
  stream.ReadBuffer(b, 4);
  const std::uint32_t size = U32(b);
  THeader h;
  if (size == kCoreHeaderSize) {
    stream.ReadBuffer(b + 4, kCoreHeaderSize - 4);
    h.core = true;
    // Core sizes are unsigned 16-bit, so a core bitmap is never top-down.
    h.width = U16(b + 4);
    h.height = U16(b + 6);
    h.planes = U16(b + 8);
    h.bitCount = U16(b + 10);
    if (h.planes != 1) Fail(EngineMessageFmt(7, "BitmapCoreHeader.bcPlanes"));
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24)
      Fail(EngineMessageFmt(7, "BitmapCoreHeader.bcBitCount"));
    return h;
  }
  if (size != kInfoHeaderSize) Fail(EngineMessageFmt(27, "BitmapInfoHeader/BitmapCoreHeader"));
  stream.ReadBuffer(b + 4, kInfoHeaderSize - 4);
  // Info header sizes are signed 32-bit; the cast keeps a negative height (top-down) and a
  // negative width, which CheckImageSize refuses.
  h.width = static_cast<std::int32_t>(U32(b + 4));
  h.height = static_cast<std::int32_t>(U32(b + 8));
  h.planes = U16(b + 12);
  h.bitCount = U16(b + 14);
  h.compression = U32(b + 16);
  h.sizeImage = U32(b + 20);
  h.clrUsed = U32(b + 32);
  if (h.planes != 1) Fail(EngineMessageFmt(7, "BitmapInfoHeader.biPlanes"));
  const int bits = h.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Fail(EngineMessageFmt(7, "BitmapInfoHeader.biBitCount"));
  // Compression must suit the depth: bit fields only at 16 or 32 bits, RLE only at its own depth
  // and never top-down; RLE8 at 4 bits or with a negative height is refused.
  const bool compressionOK = h.compression == kBI_RGB ||
                             (h.compression == kBI_BITFIELDS && (bits == 16 || bits == 32)) ||
                             (h.compression == kBI_RLE4 && bits == 4 && h.height >= 0) ||
                             (h.compression == kBI_RLE8 && bits == 8 && h.height >= 0);
  if (!compressionOK) Fail(EngineMessageFmt(7, "BitmapInfoHeader.biCompression"));
  return h;
}

// Refuses in 64-bit arithmetic what SetSize could not hold, before the data
// behind the header is looked at.
void CheckImageSize(std::int64_t width, std::int64_t height, TColorResolution res) {
  // Callers pass the height's absolute value, so only the width can be negative here.
  if (width < 0) throw EPGInvalidSize(EngineMessage(22));
  RequireImageFits(width, height, res);
}

// The stream must hold `before` bytes (masks, colour table) and then `rows`
// rows of `rowBytes` before an image is sized for them.
void RequireData(TStream& stream, std::int64_t before, std::int64_t rowBytes, std::int64_t rows) {
  // Dividing instead of multiplying rowBytes by rows avoids overflow: 1000 bytes left with
  // 300-byte rows allow 3 rows, so 4 throws. Zero rows or zero-byte rows only need the bytes
  // before them.
  const std::int64_t left = stream.Remaining() - before;
  if (left < 0 || (rows > 0 && rowBytes > 0 && left / rowBytes < rows)) throw EStreamError("Stream read error");
}

void Skip(TStream& stream, std::int64_t bytes) {
  // Forward only; zero or negative counts leave the position alone.
  if (bytes > 0) stream.Seek(bytes, TSeekOrigin::Current);
}

// Reads `count` colour-table entries of `entrySize` (3: blue, green, red;
// 4: blue, green, red, reserved) into the palette.
void ReadColorTable(TStream& stream, TPixelGraphic& g, int count, int entrySize) {
  // The count is set first, so a count of 0 leaves an empty palette marked pNone.
  g.SetPaletteCount(count);
  if (count == 0) {
    g.SetPaletteIdent(pNone);
    return;
  }
  std::vector<std::uint8_t> table(static_cast<std::size_t>(count) * entrySize);
  stream.ReadBuffer(table.data(), static_cast<std::int64_t>(table.size()));
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = table.data() + static_cast<std::size_t>(i) * entrySize;
    // Entries are stored blue, green, red, while RGBOf takes red first.
    g.SetPaletteEntry(i, RGBOf(e[2], e[1], e[0]));
  }
}

// Whole uncompressed pixel block straight into the image's memory. A short
// block keeps what was read and ends in the stream's read error.
void ReadRawPixels(TStream& stream, TPixelGraphic& g) {
  const std::int64_t length = g.ImageSize();
  // Decided before reading, since reading moves the position; rows already read stay in the image
  // when the error is thrown.
  const bool shortData = stream.Remaining() < length;
  g.ReadRawChunked(stream, g.Bits(), length);
  if (shortData) throw EStreamError("Stream read error");
}

void ReverseRows(TPixelGraphic& g) {
  if (g.Empty()) return;  // a zero width leaves rows without memory
  const std::size_t bpl = static_cast<std::size_t>(g.BytesPerLine());
  std::vector<std::uint8_t> tmp(bpl);
  // Swaps rows from the outside in; an odd height's middle row stays put. Turns a top-down file's
  // rows into the graphic's order.
  for (int top = 0, bottom = g.Height() - 1; top < bottom; ++top, --bottom) {
    std::memcpy(tmp.data(), g.ScanLine(top), bpl);
    std::memcpy(g.ScanLine(top), g.ScanLine(bottom), bpl);
    std::memcpy(g.ScanLine(bottom), tmp.data(), bpl);
  }
}

// One channel of a bit-field pixel: its mask, the shift that brings the
// mask's highest bit to bit 7, and the step added by 16-bit expansion.
struct TChannel {
  std::uint32_t mask = 0;
  int shift = 0;  // > 0 left, < 0 right
  // Added after shifting; 0 unless 16-bit expansion is on.
  unsigned step = 0;

  // For mask 0x7C00 the highest bit is 14, so shift is 7 - 14 = -7; with expansion the lowest bit
  // 0x0400 shifted right by 7 gives step 8, so a full channel reads 248 + 8, clamped to 255.
  TChannel(std::uint32_t m, bool expand) : mask(m) {
    if (m == 0) return;  // no bits: the channel reads as 0
    int high = 31;
    while (!(m & (1u << high))) --high;
    shift = 7 - high;
    if (expand) {
      // Two's complement trick that isolates the lowest set bit of the mask.
      const std::uint32_t low = m & (~m + 1);
      step = shift >= 0 ? low << shift : low >> -shift;
    }
  }
  unsigned Value(std::uint32_t pixel) const {
    const std::uint32_t bits = pixel & mask;
    // A zero channel stays 0 even with expansion, so black stays black.
    if (bits == 0) return 0;
    const unsigned c = (shift >= 0 ? bits << shift : bits >> -shift) & 0xFFu;
    return std::min(255u, c + step);
  }
};

// 16- and 32-bit pixels, row by row, into the 24-bit image.
void ReadBitFieldPixels(TStream& stream, TPixelGraphic& g, const THeader& h, const std::uint32_t masks[3]) {
  if (g.Empty()) return;  // no rows: nothing to read, and no row buffer for a huge width
  const bool expand = ActiveFormatOptions().bmp16BitExpand && h.bitCount == 16;
  const TChannel red(masks[0], expand), green(masks[1], expand), blue(masks[2], expand);
  const int width = g.Width(), height = g.Height();
  // Each file row, padding included, is read into one reused buffer.
  const std::int64_t rowBytes = BytesPerLineFor(width, h.bitCount);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
  const bool topDown = h.height < 0;
  for (int i = 0; i < height; ++i) {
    stream.ReadBuffer(row.data(), rowBytes);
    // Rows are read in file order and placed from the graphic's last row up, unless the height was
    // negative.
    std::uint8_t* out = g.ScanLine(topDown ? i : height - 1 - i);
    const std::uint8_t* in = row.data();
    for (int x = 0; x < width; ++x, out += 3) {
      std::uint32_t pixel;
      if (h.bitCount == 16) {
        pixel = U16(in);
        in += 2;
      } else {
        pixel = U32(in);
        in += 4;
      }
      out[0] = static_cast<std::uint8_t>(blue.Value(pixel));
      out[1] = static_cast<std::uint8_t>(green.Value(pixel));
      out[2] = static_cast<std::uint8_t>(red.Value(pixel));
    }
    // A true result from Progress stops reading without an error; later rows stay unwritten.
    if (g.Progress(i, height)) break;
  }
}

// RLE8 / RLE4. The compressed block is at most what the stream still holds;
// runs that leave the image are dropped pixel by pixel and nothing is read
// beyond the block.
void ReadRunLengthPixels(TStream& stream, TPixelGraphic& g, const THeader& h) {
  const bool rle4 = h.compression == kBI_RLE4;
  const std::int64_t available = std::max<std::int64_t>(0, stream.Remaining());
  // sizeImage is clamped to the bytes the stream still holds; a sizeImage of 0 gives an empty
  // block and draws nothing.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(std::min<std::int64_t>(h.sizeImage, available)));
  // The count actually read is the decoding loop's end.
  const std::int64_t size = g.ReadRawChunked(stream, block.data(), static_cast<std::int64_t>(block.size()));
  const std::uint8_t* b = block.data();
  const std::int64_t width = g.Width(), height = g.Height();

  // Decoding starts at the bottom row; ReadHeader refuses top-down RLE.
  std::int64_t x = 0, y = height - 1;
  // Positions outside the image are ignored. In RLE4 even pixels take the byte's high nibble and
  // odd pixels its low nibble, keeping the other nibble.
  auto put = [&](std::int64_t px, unsigned value) {
    if (px < 0 || px >= width || y < 0 || y >= height) return;
    std::uint8_t* row = g.ScanLine(static_cast<int>(y));
    if (!rle4) {
      row[px] = static_cast<std::uint8_t>(value);
    } else {
      std::uint8_t& byte = row[px >> 1];
      byte = (px & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (value & 0x0F))
                      : static_cast<std::uint8_t>((byte & 0x0F) | ((value & 0x0F) << 4));
    }
  };

  // Progress in tenths of the block: 1000 bytes report after bytes 100, 200 and so on; blocks
  // under 10 bytes report none.
  const std::int64_t tenth = size >= 10 ? size / 10 : 0;
  std::int64_t nextProgress = tenth;
  std::int64_t p = 0;
  // Every code needs two bytes, so a trailing single byte is ignored.
  while (p < size - 1) {
    const unsigned n = b[p];
    const unsigned second = b[p + 1];
    // Encoded run of n pixels of one value, in RLE4 alternating the byte's nibbles high first.
    // Only the part inside the row is drawn, but x still advances by n.
    if (n > 0) {
      const std::int64_t count = std::min<std::int64_t>(n, std::max<std::int64_t>(0, width - x));
      for (std::int64_t k = 0; k < count; ++k)
        put(x + k, rle4 ? ((k & 1) ? second & 0x0F : second >> 4) : second);
      x += n;
      p += 2;
    } else if (second == 0) {
      x = 0;
      --y;
      p += 2;
    } else if (second == 1) {
      break;
    } else if (second == 2) {
      // Escape 0, 2 moves right and up by the next two bytes; it stops if they are not both in the
      // block.
      if (p >= size - 3) break;
      x += b[p + 2];
      y -= b[p + 3];
      p += 4;
    } else {
      // Absolute run of `second` literal pixels: that many bytes in RLE8, half as many rounded up
      // in RLE4, padded to an even offset. RLE4 with 5 pixels at p = 10 reads bytes 12..14, and p
      // becomes 15, then 16.
      const std::int64_t dataBytes = rle4 ? (second + 1) / 2 : second;
      const std::int64_t first = p + 2;
      for (std::int64_t k = 0; k < second; ++k) {
        const std::int64_t at = first + (rle4 ? k / 2 : k);
        // A run cut short by the block's end draws only what is there.
        if (at >= size) break;
        put(x + k, rle4 ? ((k & 1) ? b[at] & 0x0F : b[at] >> 4) : b[at]);
      }
      x += second;
      p = first + dataBytes;
      p += p & 1;
    }
    if (tenth > 0 && p >= nextProgress) {
      // Capped at 10 so a fully read block never reports beyond 10 of 10.
      const std::int64_t step = std::min<std::int64_t>(10, p / tenth);
      nextProgress = (step + 1) * tenth;
      if (g.Progress(static_cast<int>(step), 10)) break;
    }
  }
}

// Sizes the graphic from the header and reads its colour table and pixels in one of three layouts:
// core header, more than 8 bits, or paletted. Each path checks the size limits and the bytes left
// before SetSize allocates.
void ReadBody(TStream& stream, TPixelGraphic& g, const THeader& h) {
  const std::int64_t rows = h.height < 0 ? -h.height : h.height;
  const std::int64_t fileRowBytes = BytesPerLineFor(h.width, h.bitCount);
  if (h.core) {
    const TColorResolution res = ColorResolutionFromBitCount(h.bitCount);
    const int entries = ColorTableSize(res);
    CheckImageSize(h.width, rows, res);
    // Core tables have 3-byte entries, one per colour of the depth: 256 * 3 = 768 bytes at 8 bits,
    // none at 24 bits.
    RequireData(stream, 3 * entries, fileRowBytes, rows);
    g.SetSize(static_cast<int>(h.width), static_cast<int>(rows), res);
    if (entries == 0)
      g.SetPaletteIdent(pTrueColor);
    else
      ReadColorTable(stream, g, entries, 3);
    ReadRawPixels(stream, g);
    return;
  }

  if (h.bitCount > 8) {
    CheckImageSize(h.width, rows, cr24Bit);
    // Bit-field files carry three 4-byte masks; any colour-table entries after them are skipped,
    // not used.
    const std::int64_t masksBytes = h.compression == kBI_BITFIELDS ? 12 : 0;
    RequireData(stream, masksBytes + std::int64_t{4} * h.clrUsed, fileRowBytes, rows);
    g.SetSize(static_cast<int>(h.width), static_cast<int>(rows), cr24Bit);
    // Defaults are 5-5-5 for 16 bits and 8-8-8 for 32 bits, ordered red, green, blue; BI_BITFIELDS
    // replaces them with the file's own.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.bitCount == 32) {
      masks[0] = 0xFF0000;
      masks[1] = 0xFF00;
      masks[2] = 0xFF;
    }
    if (h.compression == kBI_BITFIELDS)
      for (auto& m : masks) m = stream.ReadU32LE();
    Skip(stream, std::int64_t{4} * h.clrUsed);
    // 24-bit pixels already have the graphic's layout, so they are read raw and flipped if
    // top-down.
    if (h.bitCount == 24) {
      ReadRawPixels(stream, g);
      if (h.height < 0) ReverseRows(g);
    } else {
      ReadBitFieldPixels(stream, g, h, masks);
    }
    return;
  }

  const TColorResolution res = ColorResolutionFromBitCount(h.bitCount);
  const int tableSize = ColorTableSize(res);
  // clrUsed 0 means a full table for the depth, 256 entries at 8 bits.
  const std::int64_t listed = h.clrUsed == 0 ? tableSize : h.clrUsed;
  CheckImageSize(h.width, rows, res);
  if (h.compression == kBI_RLE8 || h.compression == kBI_RLE4) {
    // Runs can stand for many pixels, but not for any number.
    const std::int64_t block = std::min<std::int64_t>(h.sizeImage, stream.Remaining() - 4 * listed);
    if (!PlausibleForData(BytesPerLineFor(h.width, h.bitCount) * rows, block)) throw EStreamError("Stream read error");
  } else {
    RequireData(stream, 4 * listed, fileRowBytes, rows);
  }
  g.SetSize(static_cast<int>(h.width), static_cast<int>(rows), res);
  // Only as many entries as the depth can index are kept: 300 listed at 8 bits keeps 256 and skips
  // 44 * 4 bytes.
  const int kept = static_cast<int>(std::min<std::int64_t>(listed, tableSize));
  ReadColorTable(stream, g, kept, 4);
  // Entries beyond what the image can use still sit before the pixels.
  Skip(stream, 4 * (listed - kept));
  if (h.compression == kBI_RLE8 || h.compression == kBI_RLE4) {
    ReadRunLengthPixels(stream, g, h);
  } else {
    ReadRawPixels(stream, g);
    if (h.height < 0) ReverseRows(g);
  }
}

void ReadDIBGuarded(TStream& stream, TPixelGraphic& g) {
  // Header errors are thrown before ProgressStart; after it, ProgressEnd runs on success and on
  // any exception.
  const THeader h = ReadHeader(stream);
  g.ProgressStart();
  try {
    ReadBody(stream, g, h);
  } catch (...) {
    g.ProgressEnd();
    throw;
  }
  g.ProgressEnd();
}

void ReadFileHeader(TStream& stream) {
  // The 14-byte file header is only consumed; reading continues right after it with the info
  // header.
  std::uint8_t fileHeader[14];
  stream.ReadBuffer(fileHeader, sizeof fileHeader);
}

}  // namespace

// Entry point for a packed DIB without the file header; errors come out as the BMP reader's
// exceptions.
void ReadDIB(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EBMP>(kBMP, [&] { ReadDIBGuarded(stream, graphic); });
}

// ------------------------------------------------------------------- reader

TBMPFileFormatReader::TBMPFileFormatReader() {
  Extension = "bmp";
  Description = "Bitmap";
  DetectsContent = true;
}

bool TBMPFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  // The file header's "BM" signature.
  return valid >= 2 && header[0] == 'B' && header[1] == 'M';
}

void TBMPFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  // A bitmap holds one image, so any other index fails before anything is read.
  if (index != 0) Fail(EngineMessageFmt(7, "Index"));
  GuardFormatErrors<EBMP>(kBMP, [&] {
    ReadFileHeader(stream);
    ReadDIBGuarded(stream, graphic);
  });
}

void TBMPFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  info = TFileInfo{};
  if (index != 0) Fail(EngineMessageFmt(20, "Index"));
  GuardFormatErrors<EBMP>(kBMP, [&] {
    ReadFileHeader(stream);
    const THeader h = ReadHeader(stream);
    info.ImageCount = 1;
    info.Width = static_cast<int>(h.width);
    // Taken straight from the header; a top-down file reports a negative height.
    info.Height = static_cast<int>(h.height);
    info.BitsPerPixel = h.bitCount;
    switch (h.bitCount) {
      case 1: info.ColorsText = "2"; break;
      case 4: info.ColorsText = "16"; break;
      case 8: info.ColorsText = "256"; break;
      case 16: info.ColorsText = "64K"; break;
      // Both 24 and 32 bits report 16.7M.
      default: info.ColorsText = "16.7M"; break;
    }
    if (h.core) {
      info.SubformatText = "OS/2";
    } else {
      // Bit-field compression adds no suffix.
      info.SubformatText = "Windows";
      if (h.compression == kBI_RGB) info.SubformatText += ", RGB";
      if (h.compression == kBI_RLE8) info.SubformatText += ", RLE8";
      if (h.compression == kBI_RLE4) info.SubformatText += ", RLE4";
      if (h.height < 0) info.SubformatText += ", Top-Down";
    }
  });
}

// ------------------------------------------------------------------- writer

TBMPFileFormatWriter::TBMPFileFormatWriter() {
  Extension = "bmp";
  Description = "Bitmap";
  CanWriteResolutions = kAllWriteResolutions;
}

namespace {

// Colour-table entries written for an image: its palette; a paletted image
// without one gets the whole table (black), since "colours used" 0 promises
// that many entries to every reader.
int ColourTableEntries(const TPixelGraphic& g) {
  // An 8-bit image with no palette writes 256 black entries; otherwise PaletteCount entries are
  // written.
  if (g.ColorResolution() != cr24Bit && g.PaletteCount() == 0) return ColorTableSize(g.ColorResolution());
  return g.PaletteCount();
}

}  // namespace

// Little-endian fields at the info header's offsets: size, width, positive height, one plane, bit
// count, BI_RGB, image size and colours used at 32; the resolution and important-colour fields
// stay 0.
void WriteDIBInfoHeader(TStream& stream, const TPixelGraphic& g) {
  std::uint8_t h[kInfoHeaderSize] = {};
  auto put16 = [&](int at, std::uint16_t v) {
    h[at] = static_cast<std::uint8_t>(v);
    h[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, kInfoHeaderSize);
  put32(4, static_cast<std::uint32_t>(g.Width()));
  put32(8, static_cast<std::uint32_t>(g.Height()));
  put16(12, 1);
  put16(14, static_cast<std::uint16_t>(g.BitCount()));
  put32(16, kBI_RGB);
  put32(20, static_cast<std::uint32_t>(g.ImageSize()));
  const int entries = ColourTableEntries(g);
  put32(32, static_cast<std::uint32_t>(entries));
  stream.WriteBuffer(h, sizeof h);
  // Entries are blue, green, red and a reserved 0 byte.
  std::vector<std::uint8_t> table(static_cast<std::size_t>(entries) * 4);
  for (int i = 0; i < entries; ++i) {
    const TRGB c = g.IndexColor(static_cast<std::uint32_t>(i));
    table[4 * i] = static_cast<std::uint8_t>(BlueOf(c));
    table[4 * i + 1] = static_cast<std::uint8_t>(GreenOf(c));
    table[4 * i + 2] = static_cast<std::uint8_t>(RedOf(c));
  }
  stream.WriteBuffer(table.data(), static_cast<std::int64_t>(table.size()));
}

void TBMPFileFormatWriter::Write(TStream& stream, TPixelGraphic& g) {
  const std::int64_t table = 4 * static_cast<std::int64_t>(ColourTableEntries(g));
  // The pixels follow the 14-byte file header, the 40-byte info header and the table: 8 bits with
  // 256 entries gives 14 + 40 + 1024 = 1078.
  const std::int64_t offset = 14 + kInfoHeaderSize + table;
  stream.WriteByte('B');
  stream.WriteByte('M');
  // File size is the offset plus the pixel bytes; two reserved 16-bit words follow.
  stream.WriteU32LE(static_cast<std::uint32_t>(offset + g.ImageSize()));
  stream.WriteU16LE(0);
  stream.WriteU16LE(0);
  stream.WriteU32LE(static_cast<std::uint32_t>(offset));
  WriteDIBInfoHeader(stream, g);
  // ImageSize bytes straight from the graphic's memory, as the header announced.
  stream.WriteBuffer(g.Bits(), g.ImageSize());
}
