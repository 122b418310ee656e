/*
 * Implements the WMF and EMF readers. Read loads the rest of the stream into a TLoaded, takes its
 * pixel size (fitted for a fast load) and picks a colour resolution from the palette size. It then
 * refuses sizes the image or the tiling cannot hold, sizes the image and renders it. Render cuts
 * the output into rectangles of bounded memory and replays the whole metafile into a fresh
 * TMetaCanvas for each one, copying each result into the image. GetInfo runs the same load to
 * report size, depth and subformat without drawing.
 */
#include "pgmeta.h"

#include <algorithm>
#include <climits>

#include "cairo_canvas.h"
#include "metafile_header.h"
#include "pg_stream.h"
#include "pixel_graphic.h"
#include "players.h"
#include "record_reader.h"

const char* const kInvalidMetafile = "Invalid Metafile";

namespace {

constexpr TRGB kBackground = 0xFFFFFF;
constexpr int kFirstProgressStep = 2;
constexpr int kProgressStepSize = 15;
constexpr int kProgressMax = 100;
// Output rectangles are drawn one at a time so that no picture needs more
// than this much drawing memory besides the image itself.
constexpr std::int64_t kTileBytes = std::int64_t{32} << 20;

// Only the picture selected by `emf` is filled in, and every accessor dispatches on that flag.
struct TLoaded {
  bool emf = false;
  TWmfPicture wmf;
  TEmfPicture emfPicture;

  void Size(std::int64_t& w, std::int64_t& h) const {
    if (emf)
      PixelSize(emfPicture, w, h);
    else
      PixelSize(wmf, w, h);
  }
  const std::vector<TRGB>& Palette() const { return emf ? emfPicture.palette : wmf.palette; }
  void Play(TMetaCanvas& canvas, int width, int height) const {
    if (emf)
      PlayEmf(emfPicture, canvas, width, height);
    else
      PlayWmf(wmf, canvas, width, height);
  }
};

// Reads everything from the current position to the end. An empty or oversized remainder, a loader
// failure or an EPixelGraphic from the stream all give false; other exceptions pass through.
bool Load(TStream& stream, bool emf, TLoaded& out) {
  out.emf = emf;
  try {
    const std::int64_t size = stream.Size() - stream.Position();
    if (size <= 0 || size > kMaxMetafileBytes) return false;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    stream.ReadBuffer(bytes.data(), size);
    return emf ? LoadEmf(std::move(bytes), out.emfPicture) : LoadWmf(std::move(bytes), out.wmf);
  } catch (const EPixelGraphic&) {
    return false;
  }
}

// This picks the smallest depth that can index n entries: up to 2 gives 1 bit, 3..16 gives 4 bits,
// and more gives 8 bits. Loaded palettes never exceed 256 entries.
TColorResolution ResolutionForEntries(std::size_t n) {
  if (n <= 2) return cr1Bit;
  if (n <= 16) return cr4Bit;
  return cr8Bit;
}

// Every rectangle replays the whole file: a picture that needs more of them
// (only absurdly thin ones do) is refused like an oversized image.
constexpr std::int64_t kMaxTiles = 256;

struct TTiling {
  int width, height;
  std::int64_t count;
};

// A tile spans the full width up to kMaxSide. Its height is as many 4-byte rows as fit in
// kTileBytes, at least 1 and at most the height and kMaxSide; at 2048 wide that is 33554432 / 4 /
// 2048 = 4096 rows. The count multiplies columns by rows of tiles, each rounded up. max(…, 1)
// guards against a zero width.
TTiling TilingFor(std::int64_t width, std::int64_t height) {
  TTiling t;
  t.width = static_cast<int>(std::min<std::int64_t>(width, TMetaCanvas::kMaxSide));
  t.height = static_cast<int>(std::clamp<std::int64_t>(kTileBytes / 4 / std::max(t.width, 1), 1,
                                                       std::min<std::int64_t>(height, TMetaCanvas::kMaxSide)));
  t.count = ((width + t.width - 1) / std::max(t.width, 1)) * ((height + t.height - 1) / std::max(t.height, 1));
  return t;
}

// Plays the picture into the image, one output rectangle after another.
// `notice` is called after each rectangle but the last.
template <class Notice>
void Render(const TLoaded& picture, TPixelGraphic& graphic, Notice&& notice) {
  // Each canvas covers only its rectangle at (left, top), but Play is given the full output size.
  // The player therefore maps the whole picture, and each canvas keeps its own part. Edge
  // rectangles are cut short by the min calls.
  const int width = graphic.Width(), height = graphic.Height();
  const TTiling tiling = TilingFor(width, height);
  const int tileWidth = tiling.width, tileHeight = tiling.height;
  for (int top = 0; top < height; top += tileHeight) {
    for (int left = 0; left < width; left += tileWidth) {
      TMetaCanvas canvas(left, top, std::min(tileWidth, width - left), std::min(tileHeight, height - top), kBackground);
      if (!canvas.Ok()) throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
      // Drawing work in proportion to the rectangle, so a file cannot keep
      // the player busy for long whatever its records ask for.
      canvas.SetWorkBudget(std::max(double(1 << 26), 64.0 * canvas.Width() * canvas.Height()));
      picture.Play(canvas, width, height);
      canvas.CopyInto(graphic);
      if (top + tileHeight < height || left + tileWidth < width) notice();
    }
  }
}

}  // namespace

tWMFFileFormatReader::tWMFFileFormatReader() : tWMFFileFormatReader(mfWMF) {}

tWMFFileFormatReader::tWMFFileFormatReader(TMetafileMode mode) : fMode(mode) {
  Extension = mode == mfWMF ? "wmf" : "emf";
  Description = mode == mfWMF ? "Windows Metafile" : "Enhanced Metafile";
  InFilter = true;
  DetectsContent = true;
}

tEMFFileFormatReader::tEMFFileFormatReader() : tWMFFileFormatReader(mfEMF) {}

// Only the first `valid` bytes, at most kHeaderSize, are read. Any read past them clears r.Ok(),
// so a short header never matches. Without the placeable key, a WMF is recognised by its
// standard-header fields at 0, 2, 4, 6 and 10.
bool tWMFFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  TRecordReader r(header, static_cast<std::size_t>(std::clamp(valid, 0, kHeaderSize)));
  if (fMode == mfEMF) {
    // The header record: type 1 and a size that holds at least the fields
    // every version has (longer headers carry a description or more).
    const std::uint32_t size = r.U32(4);
    return r.U32(0) == 1 && size >= 88 && size % 4 == 0 && r.Ok();
  }
  if (r.U32(0) == kPlaceableKey && r.Ok()) return true;
  return r.U16(0) < 2 && r.U16(2) == 9 && r.U16(4) != 0 && r.U32(6) > 18 && r.U16(10) > 0 && r.Ok();
}

// Progress starts at 2 and rises by 15 per report. Between tiles a report is skipped once the next
// step would pass 100. ProgressEnd runs on every path: a load failure or an empty size returns
// quietly, and the outer catch ends progress before rethrowing.
void tWMFFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int /*index*/) {
  int step = kFirstProgressStep;
  const auto report = [&] {
    graphic.Progress(step, kProgressMax);  // Abort is not offered: the picture is drawn in one go
    step += kProgressStepSize;
  };
  graphic.ProgressStart();
  try {
    report();
    TLoaded picture;
    if (!Load(stream, fMode == mfEMF, picture)) {
      graphic.ProgressEnd();
      return;
    }
    report();
    std::int64_t width, height;
    picture.Size(width, height);
    if (graphic.FastLoad) FitInto(width, height, kFastLoadLimit);
    const std::vector<TRGB>& palette = picture.Palette();
    // No palette means 24-bit colour; otherwise the depth is the smallest that holds the palette.
    const TColorResolution resolution = palette.empty() ? cr24Bit : ResolutionForEntries(palette.size());
    // The size is refused before anything is allocated. Each side must fit in an int, and one
    // row's bytes times the height must stay within MaxImageBytes. The test divides, so the
    // product cannot overflow.
    if (width > INT_MAX || height > INT_MAX ||
        (height > 0 && BytesPerLineFor(width, BitCount(resolution)) > MaxImageBytes / height))
      throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
    if (width > 0 && height > 0 && TilingFor(width, height).count > kMaxTiles)
      throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
    // A zero or negative side leaves the image unchanged and raises no error.
    if (width <= 0 || height <= 0) {
      graphic.ProgressEnd();
      return;
    }
    graphic.SetBackGroundColor(kBackground);
    graphic.Changed();
    graphic.SetSize(static_cast<int>(width), static_cast<int>(height), resolution);
    if (!palette.empty()) {
      graphic.SetPaletteCount(static_cast<int>(palette.size()));
      for (std::size_t i = 0; i < palette.size(); ++i) graphic.SetPaletteEntry(static_cast<int>(i), palette[i]);
      graphic.SetBackGroundColor(kBackground);
      graphic.Changed();
      graphic.Clear();
    }
    graphic.Changed();
    report();
    // The inner catch makes EndUpdate run even when a tile throws. The outer catch then ends
    // progress.
    graphic.BeginUpdate();
    try {
      Render(picture, graphic, [&] {
        if (step + kProgressStepSize <= kProgressMax) report();
      });
    } catch (...) {
      graphic.EndUpdate();
      throw;
    }
    graphic.EndUpdate();
    report();
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

// Unlike Read, a failed load throws kInvalidMetafile here. The colour bands match
// ResolutionForEntries, and an empty palette reports 24 bits. The size is the unfitted one,
// clamped into int range.
void tWMFFileFormatReader::GetInfo(TStream& stream, int /*index*/, TFileInfo& info) {
  info = TFileInfo{};
  info.ImageCount = 1;
  TLoaded picture;
  if (!Load(stream, fMode == mfEMF, picture)) throw EPixelGraphic(kInvalidMetafile);
  const std::size_t entries = picture.Palette().size();
  if (entries >= 1 && entries <= 2) {
    info.ColorsText = "2";
    info.BitsPerPixel = 1;
  } else if (entries >= 3 && entries <= 16) {
    info.ColorsText = "16";
    info.BitsPerPixel = 4;
  } else if (entries >= 17 && entries <= 256) {
    info.ColorsText = "256";
    info.BitsPerPixel = 8;
  } else {
    info.ColorsText = "16.7M";
    info.BitsPerPixel = 24;
  }
  if (fMode == mfWMF) info.SubformatText = picture.wmf.placeable ? "Placeable, Aldus header" : "No header";
  std::int64_t width, height;
  picture.Size(width, height);
  info.Width = static_cast<int>(std::clamp<std::int64_t>(width, 0, INT_MAX));
  info.Height = static_cast<int>(std::clamp<std::int64_t>(height, 0, INT_MAX));
}
