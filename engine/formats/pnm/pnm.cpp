#include "formats/pnm/pnm.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "data_floor.h"
#include "format_errors.h"
#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

bool PxMWriteBinary = false;

namespace {

const char* const kPrefix = "PBM, PGM, PPM: ";

[[noreturn]] void ReaderError(const std::string& text) { throw EPGPxMFileFormatReader(kPrefix + text); }
[[noreturn]] void WriterError(const std::string& text) { throw EPGPxMFileFormatWriter(text); }

// Numbers above this are held at it, so no arithmetic on them can overflow.
constexpr std::uint32_t kNumberCap = 0x7FFFFFFF;

// Reads the header and ASCII samples character by character through a
// buffer, and binary samples in blocks.
class TPxMTokenizer {
 public:
  explicit TPxMTokenizer(TStream& stream) : fStream(stream), fBuffer(kBufferSize) {}

  std::uint8_t NextRaw() {
    if (fPos == fLen && !Fill()) ReaderError(EngineMessage(32));
    return fBuffer[fPos++];
  }

  bool AtEnd() { return fPos == fLen && !Fill(); }

  // Bytes not yet taken: what the buffer still holds and the rest of the stream.
  std::int64_t Available() { return static_cast<std::int64_t>(fLen - fPos) + std::max<std::int64_t>(0, fStream.Remaining()); }

  // A character for a number: a comment runs from "#" to the end of the line
  // and is skipped; the line end itself is returned.
  std::uint8_t NextForNumber() {
    std::uint8_t c = NextRaw();
    if (c == '#') {
      do c = NextRaw();
      while (c != '\n' && c != '\r');
    }
    return c;
  }

  // Skips everything that is not a digit, takes digits up to the first
  // non-digit, which is consumed. No signs. The end of the data also ends a
  // number, so the last sample of a file needs no separator after it.
  std::uint32_t Number() {
    std::uint8_t c = NextForNumber();
    while (c < '0' || c > '9') c = NextForNumber();
    std::uint32_t v = 0;
    for (;;) {
      v = static_cast<std::uint32_t>(std::min<std::uint64_t>(kNumberCap, std::uint64_t{v} * 10 + (c - '0')));
      if (AtEnd()) break;
      c = NextForNumber();
      if (c < '0' || c > '9') break;
    }
    return v;
  }

  // The next digit, skipping everything else.
  int Digit() {
    std::uint8_t c = NextForNumber();
    while (c < '0' || c > '9') c = NextForNumber();
    return c - '0';
  }

  // Exactly `count` raw bytes: what the buffer holds first, the rest straight
  // from the stream.
  void Bytes(std::uint8_t* out, std::int64_t count) {
    const std::int64_t fromBuffer = std::min<std::int64_t>(count, static_cast<std::int64_t>(fLen - fPos));
    if (fromBuffer > 0) {
      std::memcpy(out, fBuffer.data() + fPos, static_cast<std::size_t>(fromBuffer));
      fPos += static_cast<std::size_t>(fromBuffer);
      out += fromBuffer;
      count -= fromBuffer;
    }
    if (count > 0 && fStream.Read(out, count) != count) ReaderError(EngineMessage(32));
  }

 private:
  static constexpr std::size_t kBufferSize = 1 << 16;

  bool Fill() {
    const std::int64_t got = fStream.Read(fBuffer.data(), static_cast<std::int64_t>(fBuffer.size()));
    fPos = 0;
    fLen = got > 0 ? static_cast<std::size_t>(got) : 0;
    return fLen > 0;
  }

  TStream& fStream;
  std::vector<std::uint8_t> fBuffer;
  std::size_t fPos = 0;
  std::size_t fLen = 0;
};

// Sample scaled to 0..255; samples above the maximum (invalid data) are held at 255.
inline std::uint8_t Scale(std::uint32_t v, std::uint32_t maximum) {
  const std::uint64_t s = static_cast<std::uint64_t>(v) * 255u / maximum;
  return static_cast<std::uint8_t>(s > 255 ? 255 : s);
}

// Reads "P" and the variant digit.
int ReadVariant(TPxMTokenizer& tok) {
  if (tok.NextRaw() != 'P') ReaderError(EngineMessageFmt(34, "PBM, PGM, PPM"));
  const std::uint8_t digit = tok.NextRaw();
  if (digit < '1' || digit > '6') ReaderError(EngineMessage(33));
  return digit - '0';
}

int BitsOfVariant(int variant) {
  switch (variant) {
    case 1:
    case 4: return 1;
    case 2:
    case 5: return 8;
    default: return 24;
  }
}

// The fewest bytes that can hold the samples of a width x height image: one
// digit per ASCII sample with a separator between numbers (plain PBM digits
// need none), the packed rows of the binary variants.
std::int64_t MinimumDataBytes(int variant, std::int64_t width, std::int64_t height) {
  const std::int64_t pixels = ProductOrMax(width, height);
  switch (variant) {
    case 1: return pixels;
    case 2: return ProductOrMax(pixels, 2) - 1;
    case 3: return ProductOrMax(pixels, 6) - 1;
    case 4: return ProductOrMax((width + 7) / 8, height);
    case 5: return pixels;
    default: return ProductOrMax(pixels, 3);
  }
}

void ReadAsciiRow(TPxMTokenizer& tok, int variant, std::uint32_t maximum, std::int64_t width, std::uint8_t* row) {
  switch (variant) {
    case 1: {
      // Each pixel is one digit (plain PBM needs no blanks between them):
      // 0 is white (index 1), anything else black (index 0).
      std::memset(row, 0, static_cast<std::size_t>((width + 7) / 8));
      for (std::int64_t x = 0; x < width; ++x)
        if (tok.Digit() == 0) row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] | (0x80u >> (x & 7)));
      break;
    }
    case 2:
      for (std::int64_t x = 0; x < width; ++x) row[x] = Scale(tok.Number(), maximum);
      break;
    case 3:
      for (std::int64_t x = 0; x < width; ++x) {
        std::uint8_t* p = row + 3 * x;
        p[2] = Scale(tok.Number(), maximum);
        p[1] = Scale(tok.Number(), maximum);
        p[0] = Scale(tok.Number(), maximum);
      }
      break;
  }
}

struct TProgressScope {
  explicit TProgressScope(TPixelGraphic& g) : graphic(g) { graphic.ProgressStart(); }
  ~TProgressScope() { graphic.ProgressEnd(); }
  TPixelGraphic& graphic;
};

}  // namespace

// ------------------------------------------------------------------ readers

TPxMFileFormatReader::TPxMFileFormatReader() { DetectsContent = true; }

TPBMFileFormatReader::TPBMFileFormatReader() {
  Extension = "pbm";
  Description = "Portable Bitmap";
}
TPGMFileFormatReader::TPGMFileFormatReader() {
  Extension = "pgm";
  Description = "Portable Graymap";
}
TPPMFileFormatReader::TPPMFileFormatReader() {
  Extension = "ppm";
  Description = "Portable Pixelmap";
}

static bool HeaderIs(const std::uint8_t* header, int valid, char a, char b) {
  return valid >= 2 && header[0] == 'P' && (header[1] == a || header[1] == b);
}
bool TPBMFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const { return HeaderIs(header, valid, '1', '4'); }
bool TPGMFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const { return HeaderIs(header, valid, '2', '5'); }
bool TPPMFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const { return HeaderIs(header, valid, '3', '6'); }

void TPxMFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EPGPxMFileFormatReader>("PBM, PGM, PPM", [&] {
    if (index != 0) throw EPGPxMFileFormatReader("PxM: " + EngineMessageFmt(7, "Index"));
    graphic.Gamma = DisplayGamma;
    TPxMTokenizer tok(stream);
    const int variant = ReadVariant(tok);
    const bool binary = variant >= 4;
    const int bits = BitsOfVariant(variant);

    const TColorResolution resolution = ColorResolutionFromBitCount(bits);
    graphic.SetSize(0, 0, resolution);
    if (bits == 1) graphic.SetPaletteIdent(pBlackWhite);
    if (bits == 8) graphic.SetPaletteIdent(pGray256);

    const std::uint32_t width = tok.Number();
    const std::uint32_t height = tok.Number();
    const std::uint32_t maximum = bits == 1 ? 1 : tok.Number();
    // A maximum of 0 would divide by zero when scaling.
    if (width == 0 || height == 0 || maximum == 0 || (binary && maximum >= 256)) ReaderError(EngineMessage(30));
    RequireImageFits(width, height, resolution);
    // Nothing is allocated for rows the data cannot hold.
    if (tok.Available() < MinimumDataBytes(variant, width, height)) ReaderError(EngineMessage(32));
    graphic.SetSize(static_cast<int>(width), static_cast<int>(height), resolution);

    // Binary samples scale through a table; 255 maps to itself.
    std::uint8_t table[256];
    for (std::uint32_t v = 0; v < 256; ++v) table[v] = Scale(v, maximum);
    const bool identity = maximum == 255;

    const std::int64_t w = width;
    std::vector<std::uint8_t> rgb(variant == 6 ? static_cast<std::size_t>(3 * w) : 0);

    TProgressScope progress(graphic);
    for (int y = 0; y < static_cast<int>(height); ++y) {
      std::uint8_t* row = graphic.ScanLine(y);
      switch (variant) {
        case 4: {
          const std::int64_t n = (w + 7) / 8;
          tok.Bytes(row, n);
          for (std::int64_t i = 0; i < n; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
          break;
        }
        case 5:
          tok.Bytes(row, w);
          if (!identity)
            for (std::int64_t i = 0; i < w; ++i) row[i] = table[row[i]];
          break;
        case 6: {
          tok.Bytes(rgb.data(), 3 * w);
          const std::uint8_t* s = rgb.data();
          std::uint8_t* d = row;
          if (identity) {
            for (std::int64_t x = 0; x < w; ++x, s += 3, d += 3) {
              d[0] = s[2];
              d[1] = s[1];
              d[2] = s[0];
            }
          } else {
            for (std::int64_t x = 0; x < w; ++x, s += 3, d += 3) {
              d[0] = table[s[2]];
              d[1] = table[s[1]];
              d[2] = table[s[0]];
            }
          }
          break;
        }
        default: ReadAsciiRow(tok, variant, maximum, w, row); break;
      }
      if (graphic.Progress(y, static_cast<int>(height))) break;
    }
  });
}

void TPxMFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EPGPxMFileFormatReader>("PBM, PGM, PPM", [&] {
    info = TFileInfo{};
    if (index != 0) ReaderError(EngineMessageFmt(20, "Index"));
    TPxMTokenizer tok(stream);
    const int variant = ReadVariant(tok);
    info.ImageCount = 1;
    info.SubformatText = variant <= 3 ? "ASCII" : "Binary";
    info.BitsPerPixel = BitsOfVariant(variant);
    info.Width = static_cast<int>(tok.Number());
    info.Height = static_cast<int>(tok.Number());
    info.ColorsText = info.BitsPerPixel == 24 ? "16.7M" : std::to_string(1 << info.BitsPerPixel);
  });
}

// ------------------------------------------------------------------- writer

TPBMFileFormatWriter::TPBMFileFormatWriter() {
  Extension = "pbm";
  Description = "Portable Bitmap";
  CanWriteResolutions = WrSet({wrBlackWhite});
}
TPGMFileFormatWriter::TPGMFileFormatWriter() {
  Extension = "pgm";
  Description = "Portable Graymap";
  CanWriteResolutions = WrSet({wr256Grays});
}
TPPMFileFormatWriter::TPPMFileFormatWriter() {
  Extension = "ppm";
  Description = "Portable Pixelmap";
  CanWriteResolutions = WrSet({wrTrueColor});
}

namespace {

// Output buffer flushed to the stream when full and at the end.
class TOutBuffer {
 public:
  explicit TOutBuffer(TStream& stream) : fStream(stream) { fData.reserve(kSize); }
  void Put(const void* data, std::size_t n) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (n > 0) {
      const std::size_t room = kSize - fData.size();
      const std::size_t k = std::min(room, n);
      fData.insert(fData.end(), p, p + k);
      p += k;
      n -= k;
      if (fData.size() == kSize) Flush();
    }
  }
  void Put(const std::string& s) { Put(s.data(), s.size()); }
  void Flush() {
    fStream.WriteBuffer(fData.data(), static_cast<std::int64_t>(fData.size()));
    fData.clear();
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  TStream& fStream;
  std::vector<std::uint8_t> fData;
};

// Appends the decimal text of v (0..255) to `out`.
inline char* PutDecimal(char* out, unsigned v) {
  if (v >= 100) *out++ = static_cast<char>('0' + v / 100);
  if (v >= 10) *out++ = static_cast<char>('0' + v / 10 % 10);
  *out++ = static_cast<char>('0' + v % 10);
  return out;
}

}  // namespace

void TPXMFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPGPxMFileFormatWriter>("PBM, PGM, PPM", [&] {
    int kind;  // 1 pbm, 2 pgm, 3 ppm
    if (Extension == "pbm")
      kind = 1;
    else if (Extension == "pgm")
      kind = 2;
    else if (Extension == "ppm")
      kind = 3;
    else
      WriterError(kPrefix + EngineMessageFmt(19, Extension));
    const int width = graphic.Width();
    const int height = graphic.Height();
    if (width < 1 || height < 1) WriterError(kPrefix + EngineMessage(35));

    const bool binary = ActiveFormatOptions().pxmWriteBinary;
    TOutBuffer out(stream);
    std::string header = "P" + std::to_string(kind + (binary ? 3 : 0)) + "\n" + std::to_string(width) + " " +
                         std::to_string(height) + "\n";
    if (kind != 1) header += "255\n";
    out.Put(header);

    const TColorResolution res = graphic.ColorResolution();
    if (kind == 1 && !(res == cr1Bit || graphic.PaletteIdent() == pBlackWhite))
      WriterError("PBM: " + EngineMessage(36));
    if (kind == 2 && !(res == cr8Bit || graphic.PaletteIdent() == pGray256)) WriterError("PGM: " + EngineMessage(36));
    if (kind == 3 && res != cr24Bit) WriterError("PPM: " + EngineMessage(36));

    const std::int64_t w = width;
    // Longest ASCII row: 4 characters per value (three digits and a blank).
    std::vector<char> text(static_cast<std::size_t>(kind == 3 ? 12 * w : 4 * w) + 1);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kind == 3 ? 3 * w : w));

    TProgressScope progress(graphic);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = graphic.ScanLine(y);
      if (binary) {
        std::size_t n = 0;
        if (kind == 1) {
          n = static_cast<std::size_t>((w + 7) / 8);
          for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(~row[i]);
          out.Put(bytes.data(), n);
        } else if (kind == 2) {
          out.Put(row, static_cast<std::size_t>(w));
        } else {
          const std::uint8_t* s = row;
          std::uint8_t* d = bytes.data();
          for (std::int64_t x = 0; x < w; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
          }
          out.Put(bytes.data(), static_cast<std::size_t>(3 * w));
        }
      } else {
        char* p = text.data();
        for (std::int64_t x = 0; x < w; ++x) {
          if (x > 0) *p++ = ' ';
          if (kind == 1) {
            const bool white = (row[x >> 3] >> (7 - (x & 7))) & 1;
            *p++ = white ? '0' : '1';
          } else if (kind == 2) {
            p = PutDecimal(p, row[x]);
          } else {
            const std::uint8_t* px = row + 3 * x;
            p = PutDecimal(p, px[2]);
            *p++ = ' ';
            p = PutDecimal(p, px[1]);
            *p++ = ' ';
            p = PutDecimal(p, px[0]);
          }
        }
        *p++ = '\n';
        out.Put(text.data(), static_cast<std::size_t>(p - text.data()));
      }
      graphic.Progress(y, height);
    }
    out.Flush();
  });
}
