/*
 * Reads PCX images into a TPixelGraphic. ReadBody parses and checks the 128-byte header and picks
 * 1, 4, 8 or 24 bits from the plane layout. It loads the palette from the header, the 769-byte
 * trailer or the system palette. It then decodes each run-length scan line through a buffered
 * reader and converts it into the graphic's packed row. GetInfo reads only the header, and Read
 * and GetInfo both run their bodies inside GuardFormatErrors, with failures raised through
 * PcxError.
 */
#include "formats/pcx/pcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format_errors.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

constexpr int kHeaderSize = 128;
constexpr int kPaletteTrailerSize = 769;  // mark byte 12 and 256 RGB triples

// Never returns: it raises the PCX format error with the given message.
[[noreturn]] void PcxError(const std::string& message) { FormatError<EPGPCXFileFormatReader>("PCX", message); }

struct TPcxHeader {
  int version = 0;
  int bitsPerPlane = 0;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::uint8_t palette16[48] = {};
  int reserved = 0;
  int planes = 0;
  int bytesPerLine = 0;
  int paletteInfo = 0;

  // Bounds are inclusive, so xMin 0 and xMax 9 give width 10. Using int64 keeps the subtraction
  // from overflowing and lets a minimum above the maximum give a negative size.
  std::int64_t Width() const { return std::int64_t{xMax} - xMin + 1; }
  std::int64_t Height() const { return std::int64_t{yMax} - yMin + 1; }
};

TPcxHeader ReadHeader(TStream& stream) {
  std::uint8_t h[kHeaderSize];
  // A short read is a format error before any field is used.
  if (stream.Read(h, kHeaderSize) != kHeaderSize) PcxError(EngineMessage(32));
  auto u16 = [&](int at) { return h[at] | (h[at + 1] << 8); };
  TPcxHeader r;
  r.version = h[1];
  r.bitsPerPlane = h[3];
  r.xMin = u16(4);
  r.yMin = u16(6);
  r.xMax = u16(8);
  r.yMax = u16(10);
  std::memcpy(r.palette16, h + 16, 48);
  r.reserved = h[64];
  r.planes = h[65];
  r.bytesPerLine = u16(66);
  r.paletteInfo = u16(68);
  // Only palette info 1 and a zero reserved byte are accepted.
  if (r.paletteInfo != 1 || r.reserved != 0) PcxError(EngineMessage(33));
  return r;
}

// Reads the file through a buffer; the end of the data is a format error.
class TPcxInput {
 public:
  // A 64 KiB buffer that Next refills from the stream only when it is exhausted.
  explicit TPcxInput(TStream& stream) : fStream(stream), fBuffer(1 << 16) {}

  std::uint8_t Next() {
    if (fPos == fEnd) Refill();
    return fBuffer[fPos++];
  }

 private:
  void Refill() {
    fEnd = static_cast<std::size_t>(fStream.Read(fBuffer.data(), static_cast<std::int64_t>(fBuffer.size())));
    fPos = 0;
    // An empty read means the image data ended early, so it raises an error instead of returning a
    // byte.
    if (fEnd == 0) PcxError(EngineMessage(32));
  }

  TStream& fStream;
  std::vector<std::uint8_t> fBuffer;
  std::size_t fPos = 0;
  std::size_t fEnd = 0;
};

// One run-length encoded scan line of all planes. A run never spills into the
// next line: its bytes beyond the line's end are dropped.
void DecodeScanLine(TPcxInput& in, std::uint8_t* line, std::size_t length) {
  std::size_t i = 0;
  while (i < length) {
    std::uint8_t b = in.Next();
    std::size_t run = 1;
    // A byte with both top bits set holds a count in its low 6 bits and is followed by the value,
    // so 0xC5 0x7F writes five 0x7F bytes. A count of 0 writes nothing but still consumes both
    // bytes.
    if (b >= 192) {
      run = b & 63u;
      b = in.Next();
    }
    const std::size_t n = std::min(run, length - i);
    std::memset(line + i, b, n);
    i += n;
  }
}

void ConvertRow1(const std::uint8_t* line, std::uint8_t* row, int width) {
  const std::size_t bytes = (static_cast<std::size_t>(width) + 7) / 8;
  std::memcpy(row, line, bytes);
  // Clears the padding bits of the last byte. Width 10 gives 2 bytes and a mask of 0xC0, keeping
  // the first two bits.
  if (width % 8) row[bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
}

// Gathers one bit per plane into a 4-bit index, with plane 0 as the lowest bit. Two pixels share a
// byte, the even one in the high nibble, and x 9 reads byte 1 at shift 6. The even pixel
// overwrites its byte, so the row need not be cleared first.
void ConvertRow4(const std::uint8_t* line, std::size_t planeLength, std::uint8_t* row, int width) {
  const std::uint8_t* p0 = line;
  const std::uint8_t* p1 = line + planeLength;
  const std::uint8_t* p2 = line + 2 * planeLength;
  const std::uint8_t* p3 = line + 3 * planeLength;
  for (int x = 0; x < width; ++x) {
    const int i = x >> 3;
    const int s = 7 - (x & 7);
    const unsigned v = ((p0[i] >> s) & 1u) | (((p1[i] >> s) & 1u) << 1) | (((p2[i] >> s) & 1u) << 2) |
                       (((p3[i] >> s) & 1u) << 3);
    if (x & 1)
      row[x >> 1] = static_cast<std::uint8_t>(row[x >> 1] | v);
    else
      row[x >> 1] = static_cast<std::uint8_t>(v << 4);
  }
}

// Planes come red, green, blue, and each output pixel is written blue, green, red.
void ConvertRow24(const std::uint8_t* line, std::size_t planeLength, std::uint8_t* row, int width) {
  const std::uint8_t* red = line;
  const std::uint8_t* green = line + planeLength;
  const std::uint8_t* blue = line + 2 * planeLength;
  for (int x = 0; x < width; ++x) {
    row[0] = blue[x];
    row[1] = green[x];
    row[2] = red[x];
    row += 3;
  }
}

}  // namespace

TPCXFileFormatReader::TPCXFileFormatReader() {
  Extension = "pcx";
  Description = "Paintbrush";
  InFilter = true;
  DetectsContent = true;
}

// The manufacturer byte alone is too weak a mark (a Targa file whose ID field
// is 10 bytes long starts with it): the version and the encoding must fit too.
bool TPCXFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  return valid >= 3 && header[0] == 10 && header[1] <= 5 && header[2] == 1;
}

void TPCXFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EPGPCXFileFormatReader>("PCX", [&] { ReadBody(stream, graphic, index); });
}

void TPCXFileFormatReader::ReadBody(TStream& stream, TPixelGraphic& graphic, int index) {
  // Only image 0 exists.
  if (index != 0) PcxError(EngineMessageFmt(7, "Index"));
  graphic.Gamma = DisplayGamma;
  // Saved so that the 8-bit palette trailer can be checked to lie after this image's header.
  const std::int64_t start = stream.Position();
  const TPcxHeader h = ReadHeader(stream);
  graphic.SetSize(0, 0, cr24Bit);

  int bits = 0;
  // Only these four plane layouts are supported, and 24 bits means three 8-bit planes.
  if (h.bitsPerPlane == 1 && h.planes == 1)
    bits = 1;
  else if (h.bitsPerPlane == 1 && h.planes == 4)
    bits = 4;
  else if (h.bitsPerPlane == 8 && h.planes == 1)
    bits = 8;
  else if (h.bitsPerPlane == 8 && h.planes == 3)
    bits = 24;
  else
    PcxError(EngineMessage(33));

  const std::int64_t width = h.Width();
  const std::int64_t height = h.Height();
  if (width < 0) PcxError(EngineMessage(22));
  if (height < 0) PcxError(EngineMessage(21));
  if (width == 0 || height == 0) PcxError(EngineMessage(35));
  // Each plane's line must hold the row; a shorter one would be read past.
  const std::int64_t needed = bits == 8 || bits == 24 ? width : (width + 7) / 8;
  // Example: width 10 at 1 or 4 bits needs 2 bytes per plane, and at 8 or 24 bits it needs 10.
  if (h.bytesPerLine < needed) PcxError(EngineMessage(33));

  std::vector<TRGB> palette;
  bool systemColours = false;
  if (bits == 1) {
    palette = {RGBOf(0, 0, 0), RGBOf(255, 255, 255)};
  } else if (bits == 4) {
    // Version 3 uses the 16 system colours instead of the header's 48 palette bytes.
    if (h.version == 3)
      systemColours = true;
    else
      for (int i = 0; i < 16; ++i)
        palette.push_back(RGBOf(h.palette16[3 * i], h.palette16[3 * i + 1], h.palette16[3 * i + 2]));
  } else if (bits == 8) {
    const std::int64_t dataPos = stream.Position();
    const std::int64_t trailer = stream.Size() - kPaletteTrailerSize;
    // The trailer lies after the header; a shorter file has none.
    if (trailer < start + kHeaderSize) PcxError(EngineMessage(33));
    stream.SetPosition(trailer);
    std::uint8_t t[kPaletteTrailerSize];
    // A trailer without mark byte 12 is an error, and the position is restored before raising it.
    if (stream.Read(t, kPaletteTrailerSize) != kPaletteTrailerSize || t[0] != 12) {
      stream.SetPosition(dataPos);
      PcxError(EngineMessage(33));
    }
    for (int i = 0; i < 256; ++i) palette.push_back(RGBOf(t[1 + 3 * i], t[2 + 3 * i], t[3 + 3 * i]));
    // Returns to the image data just after the header.
    stream.SetPosition(dataPos);
  }

  const TColorResolution resolution = ColorResolutionFromBitCount(bits);
  RequireImageFits(width, height, resolution);
  // A run gives at most 63 bytes of a scan line, so every line takes at least
  // one byte per 63; nothing is allocated for lines the data cannot hold.
  const std::int64_t lineLength = std::int64_t{h.bytesPerLine} * h.planes;
  const std::int64_t dataLeft = stream.Remaining() - (bits == 8 ? kPaletteTrailerSize : 0);
  // Example: 640 bytes per line need at least (640+62)/63 = 11 bytes each, so 480 lines need 5280
  // bytes. Dividing dataLeft by height, rather than multiplying, keeps the test in range.
  if (dataLeft / height < (lineLength + 62) / 63) PcxError(EngineMessage(32));
  graphic.SetSize(static_cast<int>(width), static_cast<int>(height), resolution);
  if (systemColours) {
    graphic.SetPaletteIdent(pSys16);
  } else if (!palette.empty()) {
    graphic.SetPaletteCount(static_cast<int>(palette.size()));
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) graphic.SetPaletteEntry(i, palette[i]);
  }

  const std::size_t planeLength = static_cast<std::size_t>(h.bytesPerLine);
  // Holds all planes of one line, each bytesPerLine long, and the converters read only the first
  // width pixels of each plane.
  std::vector<std::uint8_t> line(static_cast<std::size_t>(lineLength));
  TPcxInput in(stream);
  const int w = static_cast<int>(width);
  graphic.ProgressStart();
  try {
    // Progress returning true stops decoding early, leaving the later rows as they are.
    for (int y = 0; y < graphic.Height(); ++y) {
      DecodeScanLine(in, line.data(), line.size());
      std::uint8_t* row = graphic.ScanLine(y);
      switch (bits) {
        case 1: ConvertRow1(line.data(), row, w); break;
        case 4: ConvertRow4(line.data(), planeLength, row, w); break;
        case 8: std::memcpy(row, line.data(), static_cast<std::size_t>(w)); break;
        default: ConvertRow24(line.data(), planeLength, row, w); break;
      }
      if (graphic.Progress(y, graphic.Height())) break;
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

void TPCXFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EPGPCXFileFormatReader>("PCX", [&] { GetInfoBody(stream, index, info); });
}

void TPCXFileFormatReader::GetInfoBody(TStream& stream, int index, TFileInfo& info) {
  // Info is reset and the image count set before the index check, so an error leaves only the
  // count of 1.
  info = TFileInfo{};
  info.ImageCount = 1;
  if (index != 0) PcxError(EngineMessageFmt(20, "Index"));
  const TPcxHeader h = ReadHeader(stream);
  // Unlike ReadBody, no plane layout is checked here. Colour text is "16.7M" for 24 bits and 2 to
  // the bit count below 64 bits, so 8 bits gives "256".
  const int bits = h.planes * h.bitsPerPlane;
  info.BitsPerPixel = bits;
  info.Width = static_cast<int>(h.Width());
  info.Height = static_cast<int>(h.Height());
  if (bits == 24)
    info.ColorsText = "16.7M";
  else if (bits < 64)
    info.ColorsText = std::to_string(std::uint64_t{1} << bits);
  // Versions not listed leave the subformat text empty.
  switch (h.version) {
    case 0: info.SubformatText = "Version 2.5 (0)"; break;
    case 2: info.SubformatText = "Version 2.8 (2) with Palette"; break;
    case 3: info.SubformatText = "Version 2.8 (3) without Palette"; break;
    case 5: info.SubformatText = "Version 3.0 (5)"; break;
    default: break;
  }
}
