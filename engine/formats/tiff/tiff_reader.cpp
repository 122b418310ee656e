#include <algorithm>
#include <cstring>
#include <vector>

#include "data_floor.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiff_directory.h"
#include "format_errors.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

bool TIFFCountImages = false;
std::int32_t TIFFMaxImages = 1000;

using tiff::ReaderError;

namespace {

const char* const kStripCountText = "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip";

// Baseline values of tags a file may leave out.
constexpr std::uint32_t kDefaultSamplesPerPixel = 1;
constexpr std::uint32_t kDefaultBitsPerSample = 1;
constexpr std::uint32_t kNoPredictor = 1;
constexpr std::uint32_t kHorizontalPredictor = 2;

std::uint32_t SamplesPerPixel(const tiff::TDirectory& dir) {
  return dir.GetTag(tiff::kSamplesPerPixel, kDefaultSamplesPerPixel);
}

// BitsPerSample, one value per sample (the default for each when missing).
std::vector<std::uint32_t> BitsPerSample(const tiff::TDirectory& dir, std::uint32_t samples) {
  if (!dir.Has(tiff::kBitsPerSample)) return std::vector<std::uint32_t>(samples, kDefaultBitsPerSample);
  return dir.GetTagArray(tiff::kBitsPerSample);
}

std::uint32_t Compression(const tiff::TDirectory& dir) {
  return dir.GetTag(tiff::kCompression, kTIFFCompressionNone);
}

// What Read needs from a directory, checked.
struct TLayout {
  std::uint32_t width = 0, height = 0;
  std::uint32_t compression = 0, photometric = 0, samples = 0, predictor = kNoPredictor;
  std::int64_t rowsPerStrip = 0;
  int bits = 0;  // bits per sample (all samples alike)
  std::uint32_t stripCount = 0;  // values of StripOffsets; the list itself is read once it is checked
  std::vector<std::uint32_t> stripOffsets;
  std::vector<std::uint32_t> colorMap;
};

TLayout ReadLayout(const tiff::TDirectory& dir) {
  using namespace tiff;
  TLayout l;
  l.width = dir.GetTag(kImageWidth);
  l.height = dir.GetTag(kImageLength);
  l.compression = Compression(dir);
  l.photometric = dir.GetTag(kPhotometric);
  if (dir.GetTag(kPlanarConfiguration) > 1) ReaderError("TIFF: " + EngineMessageFmt(7, "PlanarConfiguration"));
  l.samples = SamplesPerPixel(dir);
  if (l.samples != 1 && l.samples != 3 && l.samples != 4) ReaderError("TIFF: Invalid SamplesPerPixel");
  if (dir.Has(kBitsPerSample) && dir.Count(kBitsPerSample) != l.samples)
    ReaderError("TIFF: Invalid count of SamplesPerPixel");
  const std::vector<std::uint32_t> bps = BitsPerSample(dir, l.samples);
  bool ok = false;
  const std::uint32_t p = l.photometric;
  if (l.samples == 1)
    ok = (p == 0 || p == 1 || p == 3) && (bps[0] == 1 || bps[0] == 4 || bps[0] == 8);
  else if (l.samples == 3)
    ok = p == 2 && bps[0] == 8 && bps[1] == 8 && bps[2] == 8;
  else
    ok = (p == 2 || p == 5) && bps[0] == 8 && bps[1] == 8 && bps[2] == 8 && bps[3] == 8;
  if (!ok) ReaderError("TIFF: Invalid SamplesPerPixel");
  l.bits = static_cast<int>(bps[0]);

  dir.CheckType(kStripOffsets);
  l.stripCount = dir.Count(kStripOffsets);
  l.rowsPerStrip = dir.GetTag(kRowsPerStrip);
  if (l.rowsPerStrip == 0) {
    if (l.stripCount != 1) ReaderError("TIFF: Invalid RowsPerStrip");
    l.rowsPerStrip = l.height;
  }
  // A map holds three thirds of at most 2^16 entries each; more is not a map.
  if (dir.Count(kColorMap) <= 3u * 65536u) l.colorMap = dir.GetTagArray(kColorMap);
  l.predictor = dir.GetTag(kPredictor, kNoPredictor);
  return l;
}

// Horizontal differencing is undone for 8-bit samples; any other prediction
// would decode to noise, so it is refused.
void CheckPredictor(const TLayout& l) {
  if (l.predictor == kNoPredictor || (l.predictor == kHorizontalPredictor && l.bits == 8)) return;
  ReaderError("TIFF: Unsupported predictor " + std::to_string(l.predictor));
}

// Each 8-bit sample was stored as the difference to the same sample of the
// pixel before it in the row.
void UndoHorizontalPrediction(std::uint8_t* row, std::int64_t rowBytes, std::int64_t samples) {
  for (std::int64_t i = samples; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(row[i] + row[i - samples]);
}

// The fewest bytes the strips of the image can take: every row stored, or
// for PackBits a two-byte run per 128 bytes of each row (runs end with the row).
std::int64_t MinimumStripBytes(bool packBits, std::int64_t rowBytes, std::int64_t rows) {
  return packBits ? ProductOrMax(2 * ((rowBytes + 127) / 128), rows) : ProductOrMax(rowBytes, rows);
}

void CheckCompression(std::uint32_t compression) {
  switch (compression) {
    case kTIFFCompressionNone:
    case kTIFFCompressionPackBits: return;
    case 2: ReaderError("TIFF: Unsupported compression CCITT 1D");
    case 3: ReaderError("TIFF: Unsupported compression Group 3 Fax");
    case 4: ReaderError("TIFF: Unsupported compression Group 4 Fax");
    case 5: ReaderError("TIFF: Unsupported compression LZW");
    case 6: ReaderError("TIFF: Unsupported compression JPEG");
    default: ReaderError("TIFF: Unsupported compression " + std::to_string(compression));
  }
}

// One strip offset for several strips is a recoverable damage: the single
// strip then holds all rows.
void CheckStripCount(TLayout& l, TPixelGraphic& graphic) {
  // RowsPerStrip may be anything up to 2^32 - 1 ("all rows in one strip").
  if (l.rowsPerStrip > l.height) l.rowsPerStrip = l.height;
  const std::int64_t rps = std::max<std::int64_t>(l.rowsPerStrip, 1);
  const std::int64_t expected = (std::int64_t{l.height} + rps - 1) / rps;
  if (expected == l.stripCount) return;
  if (l.stripCount != 1) ReaderError(kStripCountText);
  switch (graphic.ReadWarningAction) {
    case pgwaIgnore: break;
    case pgwaOKBox:
      Warning("TIFF-Warning", kStripCountText, TWarningButtons::OK);
      ReaderError(kStripCountText);
    case pgwaOKCancelBox:
      if (Warning("TIFF-Warning", kStripCountText, TWarningButtons::OKCancel) != TWarningAnswer::OK)
        ReaderError(kStripCountText);
      break;
    case pgwaRaise: ReaderError(kStripCountText);
  }
  l.rowsPerStrip = l.height;
}

void SetPalette(const TLayout& l, TPixelGraphic& graphic) {
  if (l.samples != 1) return;
  if (l.bits == 1 && !(l.photometric == 3 && !l.colorMap.empty())) {
    graphic.SetPaletteIdent(pBlackWhite);
    return;
  }
  const std::string unsupported = "TIFF: Unsupported " + std::to_string(l.bits) + " Bits/Pixel";
  if (l.photometric == 0 || l.photometric == 1) {
    graphic.SetPaletteIdent(l.bits == 4 ? pGray16 : pGray256);
  } else if (l.photometric == 3) {
    // The map's thirds are red, green and blue; entries beyond what the
    // pixels can address are dropped.
    const std::size_t third = l.colorMap.size() / 3;
    const int n = static_cast<int>(std::min<std::size_t>(third, std::size_t{1} << l.bits));
    graphic.SetPaletteCount(n);
    for (int i = 0; i < n; ++i)
      graphic.SetPaletteEntry(i, RGBOf(l.colorMap[i] >> 8, l.colorMap[third + i] >> 8, l.colorMap[2 * third + i] >> 8));
  } else {
    ReaderError(unsupported);
  }
}

// Strip data read through a window on the stream; offsets are from the base.
class TStripInput {
 public:
  TStripInput(TStream& stream, std::int64_t base, std::int64_t length)
      : fStream(stream), fBase(base), fLength(length), fWindow(kWindow) {}

  void Seek(std::int64_t pos) { fPos = pos; }

  std::uint8_t Byte() {
    if (fPos < fWinStart || fPos >= fWinStart + fWinLen) Refill();
    return fWindow[static_cast<std::size_t>(fPos++ - fWinStart)];
  }

  void Bytes(std::uint8_t* out, std::int64_t n) {
    while (n > 0) {
      if (fPos >= fWinStart && fPos < fWinStart + fWinLen) {
        const std::int64_t k = std::min(n, fWinStart + fWinLen - fPos);
        std::memcpy(out, fWindow.data() + (fPos - fWinStart), static_cast<std::size_t>(k));
        fPos += k;
        out += k;
        n -= k;
      } else if (n >= kWindow) {
        // Large pieces go straight from the stream.
        if (fPos > fLength || n > fLength - fPos) EndOfFile();
        if (fStreamPos != fPos) fStream.SetPosition(fBase + fPos);
        if (fStream.Read(out, n) != n) EndOfFile();
        fPos += n;
        fStreamPos = fPos;
        return;
      } else {
        Refill();
      }
    }
  }

 private:
  static constexpr std::int64_t kWindow = 1 << 16;
  [[noreturn]] static void EndOfFile() { ReaderError("TIFF: " + EngineMessage(32)); }

  void Refill() {
    if (fPos < 0 || fPos >= fLength) EndOfFile();
    if (fStreamPos != fPos) fStream.SetPosition(fBase + fPos);
    const std::int64_t want = std::min(kWindow, fLength - fPos);
    const std::int64_t got = fStream.Read(fWindow.data(), want);
    if (got <= 0) EndOfFile();
    fWinStart = fPos;
    fWinLen = got;
    fStreamPos = fPos + got;
  }

  TStream& fStream;
  std::int64_t fBase, fLength;
  std::vector<std::uint8_t> fWindow;
  std::int64_t fWinStart = 0, fWinLen = 0;
  std::int64_t fPos = 0;
  std::int64_t fStreamPos = -1;  // where the stream stands, relative to the base
};

// Each row is packed on its own; a run never reaches into the next row.
void UnpackBitsRow(TStripInput& in, std::uint8_t* out, std::int64_t rowBytes, int y) {
  std::int64_t filled = 0;
  while (filled < rowBytes) {
    const int n = static_cast<std::int8_t>(in.Byte());
    if (n == -128) continue;
    const std::int64_t count = n >= 0 ? n + 1 : 1 - n;
    if (filled + count > rowBytes) ReaderError("TIFF (PackBits): " + EngineMessageFmt(38, std::to_string(y)));
    if (n >= 0)
      in.Bytes(out + filled, count);
    else
      std::memset(out + filled, in.Byte(), static_cast<std::size_t>(count));
    filled += count;
  }
}

inline std::uint8_t Ink(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v); }

struct TProgressScope {
  explicit TProgressScope(TPixelGraphic& g) : graphic(g) { graphic.ProgressStart(); }
  ~TProgressScope() { graphic.ProgressEnd(); }
  TPixelGraphic& graphic;
};

}  // namespace

TTIFFileFormatReader::TTIFFileFormatReader() {
  Extension = "tif";
  Description = "Tagged Image File Format";
  DetectsContent = true;
}

bool TTIFFileFormatReader::IsFormat(const std::uint8_t* h, int valid) const {
  if (valid < 4) return false;
  return (h[0] == 'I' && h[1] == 'I' && h[2] == 42 && h[3] == 0) || (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && h[3] == 42);
}

void TTIFFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EPGTIFFileFormatReader>("TIFF", [&] {
    const tiff::TDirectory dir(stream, index);
    TLayout l = ReadLayout(dir);
    CheckCompression(l.compression);
    CheckPredictor(l);
    CheckStripCount(l, graphic);
    // At most one offset per row by now, so the list is no larger than the image.
    l.stripOffsets = dir.GetTagArray(tiff::kStripOffsets);

    if (l.width > 0x7FFFFFFF) ReaderError("TIFF: " + EngineMessageFmt(20, "ImageWidth"));
    if (l.height > 0x7FFFFFFF) ReaderError("TIFF: " + EngineMessageFmt(20, "ImageLength"));
    const int width = static_cast<int>(l.width);
    const int height = static_cast<int>(l.height);
    const TColorResolution resolution = l.samples == 1 ? ColorResolutionFromBitCount(l.bits) : cr24Bit;
    const std::int64_t rowBytes = (std::int64_t{l.bits} * l.samples * width + 7) / 8;
    const bool packBits = l.compression == kTIFFCompressionPackBits;
    RequireImageFits(width, height, resolution);
    // Nothing is allocated for rows the file cannot hold.
    if (MinimumStripBytes(packBits, rowBytes, height) > dir.Length()) ReaderError("TIFF: " + EngineMessage(32));
    graphic.SetSize(width, height, resolution);
    SetPalette(l, graphic);
    // No pixels, nothing to read (and no row buffer for a width without rows).
    if (width == 0 || height == 0) return;

    const bool whiteIsZero = l.photometric == 0;
    const bool cmyk = l.photometric == 5;
    std::vector<std::uint8_t> buffer(l.samples == 4 ? static_cast<std::size_t>(rowBytes) : 0);
    TStripInput input(stream, dir.Base(), dir.Length());

    TProgressScope progress(graphic);
    for (int y = 0; y < height; ++y) {
      if (y % l.rowsPerStrip == 0) input.Seek(l.stripOffsets[static_cast<std::size_t>(y / l.rowsPerStrip)]);
      std::uint8_t* row = graphic.ScanLine(y);
      // Everything but four samples fits the image row as stored.
      std::uint8_t* target = l.samples == 4 ? buffer.data() : row;
      if (packBits)
        UnpackBitsRow(input, target, rowBytes, y);
      else
        input.Bytes(target, rowBytes);
      if (l.predictor == kHorizontalPredictor) UndoHorizontalPrediction(target, rowBytes, l.samples);

      if (l.samples == 1) {
        if (whiteIsZero)
          for (std::int64_t i = 0; i < rowBytes; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
      } else if (l.samples == 3) {
        std::uint8_t* p = row;
        for (int x = 0; x < width; ++x, p += 3) std::swap(p[0], p[2]);
      } else {
        const std::uint8_t* s = buffer.data();
        std::uint8_t* d = row;
        if (cmyk) {
          for (int x = 0; x < width; ++x, s += 4, d += 3) {
            d[2] = Ink(255 - s[0] - s[3]);
            d[1] = Ink(255 - s[1] - s[3]);
            d[0] = Ink(255 - s[2] - s[3]);
          }
        } else {
          for (int x = 0; x < width; ++x, s += 4, d += 3) {
            d[2] = s[0];
            d[1] = s[1];
            d[0] = s[2];
          }
        }
      }
      if (graphic.Progress(y, height)) break;
    }
  });
}

void TTIFFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EPGTIFFileFormatReader>("TIFF", [&] {
    using namespace tiff;
    info = TFileInfo{};
    const TDirectory dir(stream, index);
    info.ImageCount = dir.ImageCount();
    info.Width = static_cast<int>(dir.GetTag(kImageWidth));
    info.Height = static_cast<int>(dir.GetTag(kImageLength));
    std::int64_t bits = 0;
    const std::uint32_t samples = SamplesPerPixel(dir);
    if (dir.Count(kBitsPerSample) <= 0xFFFF && samples <= 0xFFFF)
      for (std::uint32_t b : BitsPerSample(dir, samples)) bits += b;
    info.BitsPerPixel = static_cast<int>(std::min<std::int64_t>(bits, 0x7FFFFFFF));
    info.ColorsText = bits > 23 ? "16.7 M" : std::to_string(std::int64_t{1} << bits);

    const std::uint32_t compression = Compression(dir);
    std::string text = dir.Motorola() ? "M, " : "I, ";
    switch (compression) {
      case 1: text += "Uncompr."; break;
      case 2: text += "CCITT 1D"; break;
      case 3: text += "Group 3 F."; break;
      case 4: text += "Group 4 F."; break;
      case 5: text += "LZW"; break;
      case 6: text += "JPEG"; break;
      case 32773: text += "PackBits"; break;
      default: break;
    }
    const std::uint32_t photometric = dir.GetTag(kPhotometric);
    switch (photometric) {
      case 0: text += ", WhiteIsZero"; break;
      case 1: text += ", BlackIsZero"; break;
      case 2: text += ", RGB"; break;
      case 3: text += ", RGB Palette"; break;
      case 5: text += ", CMYK"; break;
      default: ReaderError("TIFF: Unsupported photometric interpretation " + std::to_string(photometric));
    }
    info.SubformatText = text;
    if (compression >= 2 && compression <= 6) info.ExtraText = "(Unsupported compression)";
  });
}
