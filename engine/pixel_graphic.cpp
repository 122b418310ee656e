/*
 * Implements TPixelGraphic, an in-memory bitmap stored bottom-up with 1-, 4-, 8- or 24-bit pixels,
 * a palette of TRGB colours and a colour table derived from it. SetSize is where pixel memory is
 * allocated and the header and colour table are set up. The width, height and resolution setters
 * and Assign all go through it. Pixel access walks packed rows found by ScanLine, and Colors and
 * SetColor translate through the palette for indexed images. Every palette change keeps fPalette,
 * fColorTable and the colour-match cache in fMatch in step, and releases any canvas handle first.
 * OnChange is held back while fUpdateCount is above zero.
 */
#include "pixel_graphic.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "color_match.h"
#include "dither_state.h"
#include "pg_stream.h"

// Each new image takes this as its Gamma, and ApplyGammaCorrection converts towards it.
Extended DisplayGamma = 1.8L;
bool GammaCorrection = true;
// Cap on the pixel bytes of one image (1 GiB), checked by RequireImageFits.
std::int64_t MaxImageBytes = std::int64_t{1} << 30;

int BitCount(TColorResolution r) {
  switch (r) {
    case cr1Bit: return 1;
    case cr4Bit: return 4;
    case cr8Bit: return 8;
    case cr24Bit: return 24;
  }
  // Reached only for a value outside the enumerators.
  return 24;
}

int ColorTableSize(TColorResolution r) {
  switch (r) {
    case cr1Bit: return 2;
    case cr4Bit: return 16;
    case cr8Bit: return 256;
    case cr24Bit: return 0;
  }
  return 0;
}

// For example, 16 throws with "Invalid value for BitCountNum".
TColorResolution ColorResolutionFromBitCount(int bitCount) {
  switch (bitCount) {
    case 1: return cr1Bit;
    case 4: return cr4Bit;
    case 8: return cr8Bit;
    case 24: return cr24Bit;
    default: throw EPGInvalidBitCountNum(EngineMessageFmt(20, "BitCountNum"));
  }
}

std::int64_t BytesPerLineFor(std::int64_t width, int bitCount) {
  // Rows are padded to multiples of 4 bytes. Width 3 at 24 bits gives (72 + 31) / 32 = 3 words, so
  // 12 bytes. Width 10 at 1 bit gives 4 bytes.
  return ((static_cast<std::int64_t>(bitCount) * width + 31) / 32) * 4;
}

void RequireImageFits(std::int64_t width, std::int64_t height, TColorResolution resolution) {
  // The row size stays below 2^38 for any side up to INT_MAX, but the product
  // could still pass 64 bits: compare by division.
  if (width > INT_MAX || height > INT_MAX ||
      (height > 0 && BytesPerLineFor(width, BitCount(resolution)) > MaxImageBytes / height))
    throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
}

// Pixel memory comes from calloc, so it is released with free.
void TPixelGraphic::FreeDeleter::operator()(std::uint8_t* p) const { std::free(p); }

TPixelGraphic::TPixelGraphic() : Gamma(DisplayGamma), fMatch(std::make_unique<TColorMatchCache>()) {}

TPixelGraphic::~TPixelGraphic() { ReleaseCanvasHandle(); }

// ------------------------------------------------------------------- copying

void TPixelGraphic::Assign(const TPixelGraphic* source) {
  // Copying onto itself would go through SetSize and Clear, wiping the pixels before they are
  // read.
  if (source == this) return;
  if (!source) {
    // A null source leaves an empty 24-bit image.
    SetSize(0, 0, cr24Bit);
    return;
  }
  // The bracket makes the many setters below fire one OnChange at the end. The catch undoes the
  // bracket before rethrowing.
  BeginUpdate();
  try {
    // When the size matches, SetSize only clears, and the memcpy then overwrites everything,
    // padding included.
    SetSize(source->Width(), source->Height(), source->ColorResolution());
    if (fImageSize > 0) std::memcpy(fBits.get(), source->Bits(), static_cast<std::size_t>(fImageSize));
    // The ident is set before the entries. SetPaletteEntry below turns it into pUnknown again, and
    // IdentifyPalette runs once all entries are in place.
    SetPaletteIdent(source->PaletteIdent());
    SetPaletteCount(source->PaletteCount());
    // Copied raw together with its flag, since the value is either an index or a colour.
    fBackGroundColor = source->fBackGroundColor;
    fBackGroundIsColour = source->fBackGroundIsColour;
    Dither = source->Dither;
    DitherErrorLimit = source->DitherErrorLimit;
    DitherErrorLimitAuto = source->DitherErrorLimitAuto;
    DitherErrorLimitSoft = source->DitherErrorLimitSoft;
    SetFastColorMatch(source->FastColorMatch());
    Gamma = source->Gamma;
    SetRGBWeighting(source->RGBWeighting());
    RotateInterpolation = source->RotateInterpolation;
    StretchMode = source->StretchMode;
    ReadWarningAction = source->ReadWarningAction;
    Transparent = source->Transparent;
    TransparentColor = source->TransparentColor;
    RangeCheck = source->RangeCheck;
    SaveColorResWarningAction = source->SaveColorResWarningAction;
    // For pNone or pTrueColor sources the count is 0 here, so SetPaletteEntry, which throws for
    // those idents, is never reached.
    for (int i = 0; i < source->PaletteCount(); ++i) SetPaletteEntry(i, source->Palette()[i]);
    IdentifyPalette();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ------------------------------------------------------- size and resolution

void TPixelGraphic::SetSize(int width, int height, TColorResolution resolution) {
  // Validated before anything changes.
  if (width < 0) throw EPGInvalidSize(EngineMessage(22));
  if (height < 0) throw EPGInvalidSize(EngineMessage(21));
  // Same geometry keeps the memory and only refills it with the background.
  if (width == fWidth && height == fHeight && resolution == fColorResolution) {
    Clear();
    return;
  }
  const int bits = ::BitCount(resolution);
  RequireImageFits(width, height, resolution);
  const std::int64_t bytesPerLine = BytesPerLineFor(width, bits);
  const std::int64_t imageSize = bytesPerLine * height;

  // Allocate before giving up the old memory, so a refused size leaves the
  // image as it was.
  std::unique_ptr<std::uint8_t, FreeDeleter> memory;
  if (imageSize > 0) {
    // calloc zero-fills, so a new image starts as all index 0 or black without a Clear.
    memory.reset(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(imageSize), 1)));
    if (!memory) throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
  }

  // From here on, the old state is replaced.
  ReleaseCanvasHandle();
  fWidth = width;
  fHeight = height;
  fColorResolution = resolution;
  // fBits is null while the palette is trimmed below, so SetPaletteCount allows up to 256 there
  // instead of the old table size.
  fBits.reset();
  fInfoHeader = TBitmapInfoHeader{};
  fColorTable.clear();
  fBytesPerLine = bytesPerLine;
  fImageSize = imageSize;
  if (imageSize > 0) {
    const int tableSize = ::ColorTableSize(resolution);
    // Shrinking to fit, for example 256 entries down to 16 for 4 bits. A shorter palette is kept,
    // and the table repeats entry 0 after it.
    if (PaletteCount() > tableSize) SetPaletteCount(tableSize);
    // Through SetPaletteCount(0), this drops the palette of a true-colour image.
    if (resolution == cr24Bit) SetPaletteIdent(pTrueColor);
    fInfoHeader.biWidth = width;
    fInfoHeader.biHeight = height;
    fInfoHeader.biBitCount = static_cast<std::uint16_t>(bits);
    fInfoHeader.biSizeImage = static_cast<std::uint32_t>(imageSize);
    fInfoHeader.biClrUsed = static_cast<std::uint32_t>(tableSize);
    fColorTable.assign(static_cast<std::size_t>(tableSize), 0);
    RebuildColorTable();
    // Left null for a zero-sized image, so ScanLine and the pixel functions treat it as empty.
    fBits = std::move(memory);
  }
  Changed();
}

void TPixelGraphic::SetWidth(int w) {
  if (w != fWidth) SetSize(w, fHeight, fColorResolution);
}

void TPixelGraphic::SetHeight(int h) {
  if (h != fHeight) SetSize(fWidth, h, fColorResolution);
}

void TPixelGraphic::SetColorResolution(TColorResolution r) {
  if (r != fColorResolution) SetSize(fWidth, fHeight, r);
}

void TPixelGraphic::Clear() {
  if (fBits) {
    // A raw fill value: an index for indexed images, a BGR-packed colour for 24 bits.
    const std::uint32_t bg = BackGroundFill();
    if (bg == 0) {
      // Value 0 clears every byte, padding included, in one call.
      std::memset(fBits.get(), 0, static_cast<std::size_t>(fImageSize));
    } else if (fColorResolution == cr8Bit) {
      // Fills only the pixel bytes of each row. Padding keeps its old content.
      for (int y = 0; y < fHeight; ++y) std::memset(ScanLine(y), static_cast<std::uint8_t>(bg), static_cast<std::size_t>(fWidth));
    } else {
      // Write the first row pixel by pixel, then repeat its pixel bytes.
      for (int x = 0; x < fWidth; ++x) SetPixel(x, 0, bg);
      // For example, 4 bits at width 5 makes 20 bits, span 3 and a partial last byte, so rows are
      // written pixel by pixel. 1 bit at width 8 is copied whole.
      const std::size_t span = static_cast<std::size_t>((static_cast<std::int64_t>(fWidth) * BitCount() + 7) / 8);
      const bool partialByte = (static_cast<std::int64_t>(fWidth) * BitCount()) % 8 != 0;
      for (int y = 1; y < fHeight; ++y) {
        if (partialByte) {
          for (int x = 0; x < fWidth; ++x) SetPixel(x, y, bg);
        } else {
          std::memcpy(ScanLine(y), ScanLine(0), span);
        }
      }
    }
  }
  Changed();
}

// Storage is bottom-up: with height 4, y = 0 lies at 3 * fBytesPerLine. It returns null without
// memory or for a row out of range.
std::uint8_t* TPixelGraphic::ScanLine(int y) {
  if (!fBits || y < 0 || y >= fHeight) return nullptr;
  return fBits.get() + fBytesPerLine * (fHeight - 1 - y);
}

const std::uint8_t* TPixelGraphic::ScanLine(int y) const {
  if (!fBits || y < 0 || y >= fHeight) return nullptr;
  return fBits.get() + fBytesPerLine * (fHeight - 1 - y);
}

// -------------------------------------------------------------- pixel access

void TPixelGraphic::RaiseXYOutOfRange() const { throw EPGXYIndexOutOfRange(EngineMessage(1)); }

// Out of range: throws when RangeCheck is set, otherwise returns the background fill value.
std::uint32_t TPixelGraphic::Pixels(int x, int y) const {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight || !fBits) {
    if (RangeCheck) RaiseXYOutOfRange();
    return BackGroundFill();
  }
  const std::uint8_t* row = ScanLine(y);
  switch (fColorResolution) {
    // Most significant bit first: x = 10 reads bit 5 of byte 1.
    case cr1Bit: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    // The even x takes the high nibble.
    case cr4Bit: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case cr8Bit: return row[x];
    case cr24Bit: {
      const std::uint8_t* p = row + 3 * static_cast<std::int64_t>(x);
      // Stored as blue, green, red in memory.
      return RGBOf(p[2], p[1], p[0]);
    }
  }
  return 0;
}

// Writes out of range are dropped silently unless RangeCheck is set.
void TPixelGraphic::SetPixel(int x, int y, std::uint32_t value) {
  if (x < 0 || y < 0 || x >= fWidth || y >= fHeight || !fBits) {
    if (RangeCheck) RaiseXYOutOfRange();
    return;
  }
  std::uint8_t* row = ScanLine(y);
  switch (fColorResolution) {
    case cr1Bit: {
      const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
      // Only 1 sets the bit; any other value clears it.
      if (value == 1)
        row[x >> 3] |= mask;
      else
        row[x >> 3] &= static_cast<std::uint8_t>(~mask);
      break;
    }
    case cr4Bit: {
      std::uint8_t& b = row[x >> 1];
      if (x & 1)
        b = static_cast<std::uint8_t>((b & 0xF0) | (value & 0x0F));
      else
        b = static_cast<std::uint8_t>((b & 0x0F) | ((value & 0x0F) << 4));
      break;
    }
    case cr8Bit: row[x] = static_cast<std::uint8_t>(value); break;
    case cr24Bit: {
      std::uint8_t* p = row + 3 * static_cast<std::int64_t>(x);
      p[0] = static_cast<std::uint8_t>(BlueOf(value));
      p[1] = static_cast<std::uint8_t>(GreenOf(value));
      p[2] = static_cast<std::uint8_t>(RedOf(value));
      break;
    }
  }
}

TRGB TPixelGraphic::Colors(int x, int y) const {
  const std::uint32_t raw = Pixels(x, y);
  if (fColorResolution == cr24Bit) return raw;
  return IndexColor(raw);
}

// An index beyond the palette gives entry 0, and no palette gives black.
TRGB TPixelGraphic::IndexColor(std::uint32_t index) const {
  if (index < fPalette.size()) return fPalette[index];
  return fPalette.empty() ? 0 : fPalette[0];
}

void TPixelGraphic::SetColor(int x, int y, TRGB colour) {
  if (fColorResolution == cr24Bit)
    SetPixel(x, y, colour);
  else
    SetPixel(x, y, ColorToIndex(colour));
}

// fBackGroundColor holds a colour when fBackGroundIsColour is set or the image is 24-bit, and a
// palette index otherwise.
TRGB TPixelGraphic::BackGroundColor() const {
  if (fColorResolution == cr24Bit || fBackGroundIsColour) return fBackGroundColor;
  return IndexColor(fBackGroundColor);
}

void TPixelGraphic::SetBackGroundColor(TRGB colour) {
  fBackGroundIsColour = fColorResolution == cr24Bit;
  // On an indexed image, the colour is turned into an index now, so later palette edits change the
  // colour it shows.
  fBackGroundColor = fBackGroundIsColour ? colour : ColorToIndex(colour);
}

// A colour stored while the image was 24-bit and kept after a switch to indexed is mapped to the
// nearest palette entry here.
std::uint32_t TPixelGraphic::BackGroundFill() const {
  if (fColorResolution == cr24Bit || !fBackGroundIsColour) return fBackGroundColor;
  return NearestPaletteIndex(fPalette.data(), PaletteCount(), fBackGroundColor);
}

// Gives -1 for an empty or true-colour image. Scanning stops once the largest possible index is
// found, for example 15 at 4 bits. 8-bit rows are read directly instead of through Pixels.
int HighestIndexUsed(const TPixelGraphic& image) {
  if (image.Empty() || image.ColorResolution() == cr24Bit) return -1;
  const int top = ColorTableSize(image.ColorResolution()) - 1;
  const int width = image.Width();
  int highest = 0;
  for (int y = 0; y < image.Height() && highest < top; ++y) {
    const std::uint8_t* row = image.ScanLine(y);
    if (image.ColorResolution() == cr8Bit) {
      for (int x = 0; x < width; ++x) highest = std::max<int>(highest, row[x]);
    } else {
      for (int x = 0; x < width; ++x) highest = std::max<int>(highest, static_cast<int>(image.Pixels(x, y)));
    }
  }
  return highest;
}

// ------------------------------------------------------------------- palette

TRGB TPixelGraphic::PaletteEntries(int i) const {
  // For true colour, the index is returned as the colour itself.
  if (fPaletteIdent == pTrueColor) return static_cast<TRGB>(i);
  if (i < 0 || i >= PaletteCount()) throw EPGInvalidPaletteIndex(EngineMessage(3));
  return fPalette[static_cast<std::size_t>(i)];
}

static std::uint32_t ColorTableEntryOf(TRGB c) {
  // Bytes blue, green, red, 0 in memory order.
  return BlueOf(c) | (GreenOf(c) << 8) | (RedOf(c) << 16);
}

void TPixelGraphic::RebuildColorTableEntry(int i) {
  // Indices outside the table are ignored, and with no palette the entry becomes 0.
  if (i < 0 || i >= static_cast<int>(fColorTable.size())) return;
  TRGB c = 0;
  if (i < PaletteCount())
    c = fPalette[static_cast<std::size_t>(i)];
  else if (PaletteCount() > 0)
    c = fPalette[0];
  fColorTable[static_cast<std::size_t>(i)] = ColorTableEntryOf(c);
}

void TPixelGraphic::RebuildColorTable() {
  for (int i = 0; i < static_cast<int>(fColorTable.size()); ++i) RebuildColorTableEntry(i);
}

// Only a real palette can be edited. The ident becomes pUnknown because the colours no longer
// match a named set, and the match caches are marked stale.
void TPixelGraphic::SetPaletteEntry(int i, TRGB colour) {
  if (fPaletteIdent == pNone || fPaletteIdent == pTrueColor) throw EPGNoPalette(EngineMessage(2));
  if (i < 0 || i >= PaletteCount()) throw EPGInvalidPaletteIndex(EngineMessage(3));
  ReleaseCanvasHandle();
  fPalette[static_cast<std::size_t>(i)] = colour & 0xFFFFFF;
  if (i == 0)
    RebuildColorTable();  // entries beyond the palette repeat entry 0
  else
    RebuildColorTableEntry(i);
  fPaletteIdent = pUnknown;
  fMatch->lastStale = true;
  InvalidateColorCache();
}

void TPixelGraphic::SetPaletteCount(int n) {
  // A paletted image cannot hold more entries than its colour table.
  const int limit = (fBits && fColorResolution != cr24Bit) ? ::ColorTableSize(fColorResolution) : 256;
  // Without pixels, or at 24 bits, up to 256 entries are allowed, so a palette can be set up
  // before SetSize.
  if (n < 0 || n > limit) throw EPixelGraphic(EngineMessageFmt(20, "PaletteCount"));
  if (n != PaletteCount()) {
    ReleaseCanvasHandle();
    // New entries start as 0 (black).
    fPalette.resize(static_cast<std::size_t>(n), 0);
    fPaletteIdent = n > 0 ? pUnknown : pNone;
    fMatch->lastStale = true;
    // The header is filled in only while pixel memory exists.
    if (fBits) fInfoHeader.biClrUsed = static_cast<std::uint32_t>(n);
    RebuildColorTable();
  }
  InvalidateColorCache();
}

void TPixelGraphic::SetPaletteIdent(TPaletteIdent ident) {
  if (ident == fPaletteIdent) return;
  switch (ident) {
    case pNone:
    case pTrueColor:
      SetPaletteCount(0);
      fPaletteIdent = ident;
      break;
    case pUnknown: fPaletteIdent = ident; break;
    case pOptimized252Sys16:
    case pSource: break;  // target choices, never stored
    default: {
      // The count is set first, which throws when the named set has more entries than the current
      // colour table allows.
      std::vector<TRGB> entries = NamedPalette(ident);
      SetPaletteCount(static_cast<int>(entries.size()));
      ReleaseCanvasHandle();  // also when the count stayed and only the colours change
      fPalette = std::move(entries);
      RebuildColorTable();
      fPaletteIdent = ident;
      break;
    }
  }
  fMatch->lastStale = true;
  InvalidateColorCache();
}

// The cached index map is dropped, not just flagged, so the next lookup rebuilds it.
void TPixelGraphic::InvalidateColorCache() {
  fMatch->mapStale = true;
  fMatch->map.reset();
  fMatch->valid.reset();
}

void TPixelGraphic::SetFastColorMatch(bool v) {
  if (v == fFastColorMatch) return;
  fFastColorMatch = v;
  fMatch->lastStale = true;
  InvalidateColorCache();
  // Fires OnChange, unlike SetRGBWeighting, which only marks the last match stale and keeps the
  // map.
  Changed();
}

void TPixelGraphic::SetRGBWeighting(bool v) {
  if (v == fRGBWeighting) return;
  fRGBWeighting = v;
  fMatch->lastStale = true;
}

// ------------------------------------------------------------- notifications

void TPixelGraphic::EndUpdate() {
  // The guard keeps the count from going below zero.
  if (fUpdateCount > 0) --fUpdateCount;
  Changed();
}

void TPixelGraphic::Changed() {
  // Nothing fires while any BeginUpdate is still open.
  if (fUpdateCount == 0 && OnChange) OnChange(this);
}

void TPixelGraphic::ProgressStart() {
  if (OnProgressStart) OnProgressStart(this);
}

// Returns true when the handler asked to stop.
bool TPixelGraphic::Progress(int step, int max) {
  bool abort = false;
  if (OnProgress) OnProgress(this, step, max, abort);
  return abort;
}

void TPixelGraphic::ProgressEnd() {
  if (OnProgressEnd) OnProgressEnd(this);
}

std::int64_t TPixelGraphic::ReadRawChunked(TStream& stream, void* buffer, std::int64_t length) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  // Anything of up to 100 bytes is one read. For 1005 bytes, the piece is 100: steps 1 to 9 read
  // 100 each and step 10 reads 105.
  if (length <= 100) return stream.Read(out, length);
  const std::int64_t piece = length / 10;
  std::int64_t done = 0;
  for (int step = 1; step <= 10; ++step) {
    const std::int64_t want = step < 10 ? piece : length - done;
    const std::int64_t got = stream.Read(out + done, want);
    done += got;
    // A short read or an abort ends the loop. The caller sees fewer bytes than `length` in the
    // return value.
    if (got != want) break;
    if (Progress(step, 10)) break;
  }
  return done;
}

// --------------------------------------------------------------------- gamma

void TPixelGraphic::ApplyGammaCorrection() {
  // Skipped when disabled or when DisplayGamma is 0, which would divide by zero.
  if (!GammaCorrection || DisplayGamma == 0) return;
  const Extended e = Gamma / DisplayGamma;
  // Ratios within 5% of 1 are treated as no change, and the negated test also returns for NaN.
  // Gamma 2.2 on a 1.8 display gives e of about 1.22, so 128 maps to about 110.
  if (!(std::fabs(e - 1) > 0.05L)) return;
  std::uint8_t table[256];
  for (int i = 0; i < 256; ++i) {
    Extended v;
    if (i == 0)
      v = e == 0 ? 255 : 0;  // x^0 = 1 holds for every x, 0^e = 0 otherwise
    else
      v = 255 * std::pow(static_cast<Extended>(i) / 255, e);
    // nearbyint rounds in the current mode, and the clamp keeps the result inside a byte.
    const long double r = std::nearbyint(v);
    table[i] = static_cast<std::uint8_t>(std::clamp(r, 0.0L, 255.0L));
  }
  if (fColorResolution == cr24Bit) {
    // Covers only the pixel bytes, never the row padding.
    const std::int64_t span = 3 * static_cast<std::int64_t>(fWidth);
    for (int y = 0; y < fHeight; ++y) {
      std::uint8_t* row = ScanLine(y);
      for (std::int64_t i = 0; i < span; ++i) row[i] = table[row[i]];
    }
  } else if (PaletteCount() > 0) {
    ReleaseCanvasHandle();
    for (auto& c : fPalette) c = RGBOf(table[RedOf(c)], table[GreenOf(c)], table[BlueOf(c)]);
    RebuildColorTable();
    fMatch->lastStale = true;
    InvalidateColorCache();
  }
  // The image is now at display gamma, so a second call returns at the ratio test.
  Gamma = DisplayGamma;
}

// -------------------------------------------------------------------- canvas

void TPixelGraphic::SetCanvasLink(std::unique_ptr<TPGCanvasLink> canvas) {
  // The old link gives up its handle before it is replaced.
  ReleaseCanvasHandle();
  fCanvas = std::move(canvas);
}

void TPixelGraphic::ReleaseCanvasHandle() {
  if (fCanvas) fCanvas->ReleaseHandle();
}
