// TPixelGraphic: the engine's one raster image type.
//
// Pixel memory has the layout of a device-independent bitmap: rows bottom-up
// (image row Y lies at BytesPerLine * (Height - 1 - Y) from Bits), each padded
// to a multiple of 4 bytes; 1/4/8-bit pixels are palette indices (leftmost
// pixel in the high bits), 24-bit pixels are blue, green, red bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pg_messages.h"
#include "pg_types.h"

class TPGFilter;
class TStream;
struct TColorMatchCache;
struct TDitherState;

// Engine-wide settings (run-time variables; the save options dialog changes them).
extern Extended DisplayGamma;  // 1.8
extern bool GammaCorrection;   // true
// Largest pixel memory one image may own. Sizes from files are checked against
// it before anything is allocated; fuzzers lower it.
extern std::int64_t MaxImageBytes;  // 1 GiB

// The header of the bitmap info block kept in step with the image.
struct TBitmapInfoHeader {
  std::uint32_t biSize = 40;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 1;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;
};

// A drawing surface attached to an image by the view layer. The engine only
// asks it to let go of the pixel memory before the memory or palette changes.
class TPGCanvasLink {
 public:
  virtual ~TPGCanvasLink() = default;
  virtual void ReleaseHandle() = 0;
};

// Bytes per row for a width and bit count, 64-bit so no width can wrap it.
std::int64_t BytesPerLineFor(std::int64_t width, int bitCount);

// Raises EPixelGraphic "CreateDIBSection failed" when an image of this size
// could not be held (a side beyond int, or more pixel memory than
// MaxImageBytes). Readers call it with the 64-bit numbers of a header before
// they check the data behind them, so nothing is allocated for a refused size.
void RequireImageFits(std::int64_t width, std::int64_t height, TColorResolution resolution);

class TPixelGraphic {
 public:
  TPixelGraphic();
  virtual ~TPixelGraphic();
  TPixelGraphic(const TPixelGraphic&) = delete;
  TPixelGraphic& operator=(const TPixelGraphic&) = delete;

  // ---- copying
  // nullptr empties the image; otherwise copies pixels, palette and settings
  // (not the events, FastLoad or NoRealizePalette).
  virtual void Assign(const TPixelGraphic* source);

  // ---- size and resolution
  void SetSize(int width, int height, TColorResolution resolution);
  int Width() const { return fWidth; }
  int Height() const { return fHeight; }
  void SetWidth(int w);
  void SetHeight(int h);
  TColorResolution ColorResolution() const { return fColorResolution; }
  void SetColorResolution(TColorResolution r);
  int BitCount() const { return ::BitCount(fColorResolution); }
  std::int64_t BytesPerLine() const { return fBytesPerLine; }
  std::int64_t ImageSize() const { return fImageSize; }
  bool Empty() const { return fBits == nullptr; }
  void Clear();

  std::uint8_t* Bits() { return fBits.get(); }
  const std::uint8_t* Bits() const { return fBits.get(); }
  std::uint8_t* ScanLine(int y);
  const std::uint8_t* ScanLine(int y) const;

  // ---- pixel access
  std::uint32_t Pixels(int x, int y) const;  // raw: palette index or TRGB
  void SetPixel(int x, int y, std::uint32_t value);
  TRGB Colors(int x, int y) const;
  void SetColor(int x, int y, TRGB colour);
  // The colour a palette index shows, as drawing shows it: its palette entry;
  // an index beyond the palette shows entry 0, or black without a palette.
  TRGB IndexColor(std::uint32_t index) const;

  // The background: a colour while the image is true colour, a palette index
  // once it is paletted. A colour set while the image was true colour (or
  // empty) stays that colour when the image becomes paletted later: it is
  // read back as itself and fills with the nearest palette entry.
  TRGB BackGroundColor() const;
  void SetBackGroundColor(TRGB colour);
  std::uint32_t BackGroundColorValue() const { return fBackGroundColor; }  // stored value
  void SetBackGroundColorValue(std::uint32_t v) {
    fBackGroundColor = v;
    fBackGroundIsColour = false;
  }

  // ---- palette
  int PaletteCount() const { return static_cast<int>(fPalette.size()); }
  virtual void SetPaletteCount(int n);
  TRGB PaletteEntries(int i) const;
  virtual void SetPaletteEntry(int i, TRGB colour);
  const TRGB* Palette() const { return fPalette.data(); }
  TPaletteIdent PaletteIdent() const { return fPaletteIdent; }
  virtual void SetPaletteIdent(TPaletteIdent ident);
  void IdentifyPalette();
  bool IsGrayPalette() const { return fIsGrayPalette; }
  virtual std::uint32_t ColorToIndex(TRGB colour);
  virtual void InvalidateColorCache();
  bool FastColorMatch() const { return fFastColorMatch; }
  virtual void SetFastColorMatch(bool v);
  bool RGBWeighting() const { return fRGBWeighting; }
  virtual void SetRGBWeighting(bool v);

  // Bitmap info kept in step with size and palette: the header and exactly
  // ColorTableSize entries, each 0x00RRGGBB (bytes blue, green, red, 0).
  const TBitmapInfoHeader& BitmapInfoHeader() const { return fInfoHeader; }
  const std::vector<std::uint32_t>& ColorTable() const { return fColorTable; }

  // ---- dithered write into a paletted image (serpentine Floyd-Steinberg)
  void DitherBegin();
  void DitherNextRow();
  void DitherPixel(int x, int y, TRGB colour);
  void DitherEnd();
  // True when writes into this image go through the dithered write.
  bool DitherActive() const { return Dither && fColorResolution != cr24Bit; }

  // ---- geometry (copies convert colours; paletted targets dither when Dither is on)
  void CopyRect(int destX, int destY, TPixelGraphic& source, int srcLeft, int srcTop, int width, int height);
  void StretchCopy(int destX, int destY, int destWidth, int destHeight, TPixelGraphic& source, int srcLeft, int srcTop,
                   int srcWidth, int srcHeight);
  void CopyFrom(TPixelGraphic& source);
  void RotateDraw(int destCX, int destCY, TPixelGraphic& source, int srcLeft, int srcTop, int srcWidth, int srcHeight,
                  int srcCX, int srcCY, Extended angle);
  void Rotate(bool resize, TPixelGraphic& source, Extended angle);
  void MirrorHorizontal();
  void MirrorVertical();
  void Border(bool elliptical, int borderWidth, TPixelGraphic& source, TRGB colour);

  // ---- filters: this image becomes `source` filtered (engine/filters).
  // Source and target may be the same image only for point filters.
  void ApplyFilter(TPGFilter& filter, TPixelGraphic& source);

  // ---- loading and saving through the format registry
  void LoadFromFile(const std::string& fileName);
  void LoadFromFileIndexed(const std::string& fileName, int index);
  void LoadFromStream(TStream& stream);
  void LoadFromStreamExt(TStream& stream, const std::string& ext, int index);
  void SaveToFile(const std::string& fileName);
  virtual void SaveToStreamByExtension(TStream& stream, const std::string& ext);
  void SaveToStream(TStream& stream);  // always BMP
  void WriteData(TStream& stream);     // 4-byte length + BMP file
  void ReadData(TStream& stream);
  // Packed DIB (BITMAPINFOHEADER, PaletteCount colour entries, pixels).
  std::vector<std::uint8_t> SaveToClipboardFormat();
  static constexpr int CF_BITMAP = 2;
  static constexpr int CF_DIB = 8;
  void LoadFromClipboardFormat(int format, const void* data, std::int64_t size);

  // Gamma correction after a load (see GammaCorrection, DisplayGamma).
  void ApplyGammaCorrection();

  // ---- notifications
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  virtual void Changed();
  int UpdateCount() const { return fUpdateCount; }

  void ProgressStart();
  // Reports progress; returns true when a handler asked to abort.
  bool Progress(int step, int max);
  void ProgressEnd();

  // Reads `length` bytes of raw pixel data in ten pieces with progress 1..10 of
  // 10; stops early on abort. Returns the number of bytes read.
  std::int64_t ReadRawChunked(TStream& stream, void* buffer, std::int64_t length);

  // ---- canvas attached by the view layer
  TPGCanvasLink* CanvasLink() const { return fCanvas.get(); }
  void SetCanvasLink(std::unique_ptr<TPGCanvasLink> canvas);
  void ReleaseCanvasHandle();

  // ---- plain settings
  bool Dither = true;
  std::uint8_t DitherErrorLimit = 32;
  bool DitherErrorLimitAuto = true;
  bool DitherErrorLimitSoft = true;
  bool FastLoad = false;
  bool NoRealizePalette = false;
  Extended Gamma;
  bool RotateInterpolation = true;
  TStretchMode StretchMode = smPrecise;
  bool Transparent = false;
  TRGB TransparentColor = 0;
  TPGWarningAction ReadWarningAction = pgwaOKCancelBox;
  TPGWarningAction SaveColorResWarningAction = pgwaOKCancelBox;
  bool RangeCheck = false;

  TNotifyEvent OnChange;
  TPGProgressEvent OnProgress;
  TNotifyEvent OnProgressStart;
  TNotifyEvent OnProgressEnd;

 protected:
  void RaiseXYOutOfRange() const;
  // What reads outside the image return and Clear fills with.
  std::uint32_t BackGroundFill() const;
  void RebuildColorTableEntry(int i);
  void RebuildColorTable();

 private:
  friend struct TColorMatchCache;
  friend struct TDitherState;

  struct FreeDeleter {
    void operator()(std::uint8_t* p) const;
  };

  std::uint32_t fBackGroundColor = 0;
  // fBackGroundColor is a colour given while the image was true colour.
  bool fBackGroundIsColour = false;
  TColorResolution fColorResolution = cr24Bit;
  std::unique_ptr<std::uint8_t, FreeDeleter> fBits;
  TBitmapInfoHeader fInfoHeader;
  std::vector<std::uint32_t> fColorTable;
  std::unique_ptr<TPGCanvasLink> fCanvas;
  int fHeight = 0;
  int fWidth = 0;
  std::int64_t fImageSize = 0;
  std::int64_t fBytesPerLine = 0;
  bool fIsGrayPalette = false;
  bool fFastColorMatch = true;
  bool fRGBWeighting = true;
  std::vector<TRGB> fPalette;
  TPaletteIdent fPaletteIdent = pTrueColor;
  int fUpdateCount = 0;

  // Colour matching caches (inverse colour map, one-entry cache).
  std::unique_ptr<TColorMatchCache> fMatch;
  // Error rows and limit table while a dithered write is in progress.
  std::unique_ptr<TDitherState> fDither;
};

// The largest palette index the pixels of a paletted image use; -1 for a
// true-colour or empty image. Stops early once the colour table's last
// index is met.
int HighestIndexUsed(const TPixelGraphic& image);

// Gray value 0..765 of a colour: weighted (897 R + 1761 G + 342 B) div 1000, or R + G + B.
int GrayValue(TRGB colour, bool weighted);

// Gives `target` (resolution already set) an optimised palette of at most
// `count` entries for the colours of `source`; with system colours the 16
// system colours are appended.
void CreateOptimizedPalette(TPixelGraphic& target, TPixelGraphic& source, int count, bool withSystemColors);

// Entries of a named palette (empty for pNone, pTrueColor, pUnknown,
// pOptimized252Sys16 and pSource).
std::vector<TRGB> NamedPalette(TPaletteIdent ident);
