#include "formats/tga/tga.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "format_errors.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

[[noreturn]] void Error(const std::string& text) { throw EPGTGAFileFormatReader("TGA: " + text); }

struct TTGAHeader {
  std::uint8_t idLength = 0;
  std::uint8_t colorMapType = 0;
  std::uint8_t imageType = 0;
  std::uint16_t colorMapFirst = 0;
  std::uint16_t colorMapLength = 0;
  std::uint8_t colorMapEntrySize = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t depth = 0;
  std::uint8_t descriptor = 0;

  bool RightToLeft() const { return descriptor & 0x10; }
  bool TopToBottom() const { return descriptor & 0x20; }
  bool RunLength() const { return imageType >= 9; }
  bool Gray() const { return imageType == 3 || imageType == 11; }
  bool KnownType() const {
    return imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 || imageType == 11;
  }
};

TTGAHeader ReadHeader(TStream& stream) {
  std::uint8_t b[18];
  stream.ReadBuffer(b, 18);
  auto u16 = [&](int i) { return static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8)); };
  TTGAHeader h;
  h.idLength = b[0];
  h.colorMapType = b[1];
  h.imageType = b[2];
  h.colorMapFirst = u16(3);
  h.colorMapLength = u16(5);
  h.colorMapEntrySize = b[7];
  h.width = u16(12);
  h.height = u16(14);
  h.depth = b[16];
  h.descriptor = b[17];
  return h;
}

inline TRGB Color16(std::uint16_t w) {
  return RGBOf(((w >> 10) & 31) * 8, ((w >> 5) & 31) * 8, (w & 31) * 8);
}

// Run-length input through a buffer; running out is a format error.
class TTGAInput {
 public:
  explicit TTGAInput(TStream& stream) : fStream(stream), fBuffer(1 << 16) {}
  std::uint8_t Byte() {
    if (fPos == fLen) Fill();
    return fBuffer[fPos++];
  }
  void Bytes(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
      if (fPos == fLen) Fill();
      const std::size_t k = std::min(n, fLen - fPos);
      std::memcpy(out, fBuffer.data() + fPos, k);
      fPos += k;
      out += k;
      n -= k;
    }
  }

 private:
  void Fill() {
    const std::int64_t got = fStream.Read(fBuffer.data(), static_cast<std::int64_t>(fBuffer.size()));
    if (got <= 0) Error(EngineMessage(32));
    fPos = 0;
    fLen = static_cast<std::size_t>(got);
  }
  TStream& fStream;
  std::vector<std::uint8_t> fBuffer;
  std::size_t fPos = 0;
  std::size_t fLen = 0;
};

// Run-length packets (header h, count (h and 127) + 1; h >= 128: one pixel
// value repeated, else that many values). A packet may run past the end of a
// row: what is left of it continues on the next row.
class TTGARunDecoder {
 public:
  TTGARunDecoder(TTGAInput& in, int bpp) : fIn(in), fBpp(static_cast<std::size_t>(bpp)) {}

  // Fills `row` with `width` pixels of bpp bytes.
  void Row(std::uint8_t* row, int width) {
    int x = 0;
    while (x < width) {
      if (fLeft == 0) {
        const std::uint8_t h = fIn.Byte();
        fLeft = (h & 127) + 1;
        fRepeat = (h & 128) != 0;
        if (fRepeat) fIn.Bytes(fValue, fBpp);
      }
      const int take = std::min(fLeft, width - x);
      std::uint8_t* d = row + static_cast<std::int64_t>(x) * static_cast<std::int64_t>(fBpp);
      if (fRepeat)
        for (int i = 0; i < take; ++i, d += fBpp) std::memcpy(d, fValue, fBpp);
      else
        fIn.Bytes(d, static_cast<std::size_t>(take) * fBpp);
      fLeft -= take;
      x += take;
    }
  }

 private:
  TTGAInput& fIn;
  std::size_t fBpp;
  int fLeft = 0;  // pixels of the current packet not yet placed
  bool fRepeat = false;
  std::uint8_t fValue[4] = {};
};

struct TProgressScope {
  explicit TProgressScope(TPixelGraphic& g) : graphic(g) { graphic.ProgressStart(); }
  ~TProgressScope() { graphic.ProgressEnd(); }
  TPixelGraphic& graphic;
};

}  // namespace

TTGAFileFormatReader::TTGAFileFormatReader() {
  Extension = "tga";
  Description = "Truevision Targa";
  DetectsContent = false;
}

void TTGAFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EPGTGAFileFormatReader>("TGA", [&] {
    if (index != 0) Error(EngineMessageFmt(7, "Index"));
    const std::int64_t start = stream.Position();
    const TTGAHeader h = ReadHeader(stream);
    if (h.depth != 8 && h.depth != 16 && h.depth != 24 && h.depth != 32) Error(EngineMessage(30));
    // Type 0 carries no image data; other types are not Targa images.
    if (!h.KnownType()) Error(EngineMessageFmt(20, "ImageType"));
    const int bpp = h.depth / 8;
    const bool withMap = h.colorMapType == 1;

    std::vector<TRGB> palette;
    const std::int64_t mapStart = start + 18 + h.idLength;
    std::int64_t entryBytes = (h.colorMapEntrySize + 7) / 8;
    if (h.depth == 8 && withMap) {
      if (h.colorMapEntrySize != 16 && h.colorMapEntrySize != 24 && h.colorMapEntrySize != 32) Error(EngineMessage(30));
      // The map's entries stand for the indices from the first index on;
      // indices below it stay black. An 8-bit image holds 256 entries.
      const int first = std::min<int>(h.colorMapFirst, 256);
      const int kept = std::min<int>(h.colorMapLength, 256 - first);
      stream.SetPosition(mapStart);
      std::vector<std::uint8_t> raw(static_cast<std::size_t>(kept * entryBytes));
      stream.ReadBuffer(raw.data(), static_cast<std::int64_t>(raw.size()));
      palette.assign(static_cast<std::size_t>(first + kept), 0);
      for (int i = 0; i < kept; ++i) {
        const std::uint8_t* e = raw.data() + i * entryBytes;
        palette[static_cast<std::size_t>(first + i)] =
            entryBytes == 2 ? Color16(static_cast<std::uint16_t>(e[0] | (e[1] << 8))) : RGBOf(e[2], e[1], e[0]);
      }
    }
    // The colour map is stepped over whenever one is present.
    const std::int64_t pixelStart = mapStart + (withMap ? h.colorMapLength * entryBytes : 0);
    stream.SetPosition(pixelStart);

    const int width = h.width;
    const int height = h.height;
    // Gray with alpha (16 bits of a black-and-white type) keeps the gray byte.
    const bool grayAlpha = h.depth == 16 && h.Gray();
    const TColorResolution resolution = h.depth == 8 || grayAlpha ? cr8Bit : cr24Bit;
    RequireImageFits(width, height, resolution);
    // The data must be able to hold every pixel before the image is sized:
    // all of them stored, or a full packet of 128 for each header.
    const std::int64_t pixels = std::int64_t{width} * height;
    if (h.RunLength()) {
      if (stream.Remaining() / (1 + bpp) < (pixels + 127) / 128) Error(EngineMessage(32));
    } else if (stream.Remaining() / bpp < pixels) {
      throw EStreamError("Stream read error");
    }
    graphic.SetSize(width, height, resolution);
    if (h.depth == 8 && withMap) {
      graphic.SetPaletteCount(static_cast<int>(palette.size()));
      for (std::size_t i = 0; i < palette.size(); ++i) graphic.SetPaletteEntry(static_cast<int>(i), palette[i]);
    } else if (resolution == cr8Bit) {
      graphic.SetPaletteIdent(pGray256);
    }

    const bool fast = !h.RunLength() && (h.depth == 8 || h.depth == 24) && !h.RightToLeft();
    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * bpp;
    std::vector<std::uint8_t> buffer(fast ? 0 : static_cast<std::size_t>(rowBytes));
    TTGAInput input(stream);
    TTGARunDecoder runs(input, bpp);

    TProgressScope progress(graphic);
    for (int r = 0; r < height; ++r) {
      const int y = h.TopToBottom() ? r : height - 1 - r;
      std::uint8_t* row = graphic.ScanLine(y);
      if (fast) {
        stream.ReadBuffer(row, rowBytes);
      } else {
        if (h.RunLength())
          runs.Row(buffer.data(), width);
        else
          stream.ReadBuffer(buffer.data(), rowBytes);
        const std::uint8_t* s = buffer.data();
        const bool mirror = h.RightToLeft();
        for (int p = 0; p < width; ++p, s += bpp) {
          const int x = mirror ? width - 1 - p : p;
          if (resolution == cr8Bit) {
            row[x] = s[0];  // the index, or the gray byte before the alpha byte
            continue;
          }
          switch (h.depth) {
            case 16: {
              const TRGB c = Color16(static_cast<std::uint16_t>(s[0] | (s[1] << 8)));
              std::uint8_t* d = row + 3 * static_cast<std::int64_t>(x);
              d[0] = static_cast<std::uint8_t>(BlueOf(c));
              d[1] = static_cast<std::uint8_t>(GreenOf(c));
              d[2] = static_cast<std::uint8_t>(RedOf(c));
              break;
            }
            default: {  // 24 and 32: blue, green, red (and one ignored byte)
              std::uint8_t* d = row + 3 * static_cast<std::int64_t>(x);
              d[0] = s[0];
              d[1] = s[1];
              d[2] = s[2];
              break;
            }
          }
        }
      }
      if (graphic.Progress(r, height)) break;
    }
  });
}

void TTGAFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EPGTGAFileFormatReader>("TGA", [&] {
    info = TFileInfo{};
    if (index != 0) Error(EngineMessageFmt(20, "Index"));
    const TTGAHeader h = ReadHeader(stream);
    const std::string bw = "\"Black-and-white\"";
    switch (h.imageType) {
      case 1: info.SubformatText = "Uncompressed"; info.ExtraText = "Color-mapped"; break;
      case 2: info.SubformatText = "Uncompressed"; info.ExtraText = "True-color"; break;
      case 3: info.SubformatText = "Uncompressed"; info.ExtraText = bw; break;
      case 9: info.SubformatText = "Run-length encoded"; info.ExtraText = "Color-mapped"; break;
      case 10: info.SubformatText = "Run-length encoded"; info.ExtraText = "True-color"; break;
      case 11: info.SubformatText = "Run-length encoded"; info.ExtraText = bw; break;
      default: Error(EngineMessageFmt(20, "ImageType"));
    }
    info.ImageCount = 1;
    info.Width = h.width;
    info.Height = h.height;
    info.BitsPerPixel = h.depth;
    if (h.depth <= 23)
      info.ColorsText = std::to_string(std::int64_t{1} << h.depth);
    else
      info.ColorsText = h.depth == 24 ? "16.7M" : "16.7M ?";
  });
}

// ------------------------------------------------------------------- writer

TTGAFileFormatWriter::TTGAFileFormatWriter() {
  Extension = "tga";
  Description = "Truevision Targa";
  CanWriteResolutions = WrSet({wr256Colors, wrTrueColor});
}

void TTGAFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPGTGAFileFormatReader>("TGA", [&] {
    const TColorResolution res = graphic.ColorResolution();
    // Only 8 and 24 bits have a stored layout; the header holds 16-bit sizes.
    if (res != cr8Bit && res != cr24Bit) Error(EngineMessage(36));
    const int width = graphic.Width();
    const int height = graphic.Height();
    if (width > 0xFFFF) Error(EngineMessageFmt(20, "Width"));
    if (height > 0xFFFF) Error(EngineMessageFmt(20, "Height"));

    std::uint8_t header[18] = {};
    const bool mapped = res == cr8Bit;
    const int paletteCount = mapped ? graphic.PaletteCount() : 0;
    if (mapped) {
      header[1] = 1;
      header[2] = 1;
      header[5] = static_cast<std::uint8_t>(paletteCount);
      header[6] = static_cast<std::uint8_t>(paletteCount >> 8);
      header[7] = 24;
      header[16] = 8;
    } else {
      header[2] = 2;
      header[16] = 24;
    }
    header[12] = static_cast<std::uint8_t>(width);
    header[13] = static_cast<std::uint8_t>(width >> 8);
    header[14] = static_cast<std::uint8_t>(height);
    header[15] = static_cast<std::uint8_t>(height >> 8);
    stream.WriteBuffer(header, 18);

    if (mapped) {
      std::vector<std::uint8_t> map(static_cast<std::size_t>(3 * paletteCount));
      for (int i = 0; i < paletteCount; ++i) {
        const TRGB c = graphic.Palette()[i];
        map[3 * i] = static_cast<std::uint8_t>(BlueOf(c));
        map[3 * i + 1] = static_cast<std::uint8_t>(GreenOf(c));
        map[3 * i + 2] = static_cast<std::uint8_t>(RedOf(c));
      }
      stream.WriteBuffer(map.data(), static_cast<std::int64_t>(map.size()));
    }

    const std::int64_t rowBytes = static_cast<std::int64_t>(width) * (mapped ? 1 : 3);
    TProgressScope progress(graphic);
    for (int r = 0; r < height; ++r) {
      stream.WriteBuffer(graphic.ScanLine(height - 1 - r), rowBytes);
      graphic.Progress(r, height);
    }
  });
}
