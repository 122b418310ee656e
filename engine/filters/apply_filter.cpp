// TPixelGraphic::ApplyFilter: drives a filter over a whole image.
#include <vector>

#include "pg_filter.h"
#include "pixel_graphic.h"
#include "source_rows.h"

namespace {

// Paletted images change only their palette when a point filter runs on
// them and they have at least the source's bits per pixel.
void FilterPalette(TPixelGraphic& target, TPGFilter& filter, TPixelGraphic& source) {
  // An image without a palette is left as it is.
  if (target.PaletteCount() <= 0) return;
  filter.Prepare(&source);
  try {
    // Only the palette colours change; the pixel indices stay the same. Finish runs on failure
    // too.
    for (int i = 0; i < target.PaletteCount(); ++i) target.SetPaletteEntry(i, filter.FilterColor(target.PaletteEntries(i)));
  } catch (...) {
    filter.Finish();
    throw;
  }
  filter.Finish();
}

// Writes one row of colours into a target that is not 24-bit, in serpentine
// order (odd rows right to left), dithered when `dithering`.
void WriteColorRow(TPixelGraphic& target, int y, const TRGB* colours, bool dithering) {
  const int width = target.Width();
  if (dithering) {
    // Even rows run left to right and odd rows right to left. The same order is kept without
    // dithering.
    if (y % 2 == 0) {
      for (int x = 0; x < width; ++x) target.DitherPixel(x, y, colours[x]);
    } else {
      for (int x = width - 1; x >= 0; --x) target.DitherPixel(x, y, colours[x]);
    }
  } else {
    if (y % 2 == 0) {
      for (int x = 0; x < width; ++x) target.SetColor(x, y, colours[x]);
    } else {
      for (int x = width - 1; x >= 0; --x) target.SetColor(x, y, colours[x]);
    }
  }
}

// The rows of the pixel route, with progress and abort.
void FilterRows(TPixelGraphic& target, TPGFilter& filter, TPixelGraphic& source, bool dithering) {
  const int width = target.Width(), height = target.Height();
  const bool target24 = target.ColorResolution() == cr24Bit;
  const bool source24 = source.ColorResolution() == cr24Bit;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  std::vector<TRGB> colours(static_cast<std::size_t>(width));
  // Scratch rows are allocated only for a side that is not 24-bit. A 24-bit side uses its scan
  // lines directly.
  std::vector<std::uint8_t> sourceRow(source24 ? 0 : rowBytes);
  std::vector<std::uint8_t> targetRow(target24 ? 0 : rowBytes);
  // A point filter first tries the byte route. Once FilterBGR declines, FilterRow is used for that
  // row and every later one.
  bool byBytes = filter.IsPointFilter();

  for (int y = 0; y < height; ++y) {
    // The ditherer is told about each new row before any pixel of it is written.
    if (dithering) target.DitherNextRow();
    bool done = false;
    if (byBytes) {
      const std::uint8_t* src = source24 ? source.ScanLine(y) : sourceRow.data();
      if (!source24) ReadRowBGR(source, y, sourceRow.data());
      std::uint8_t* dst = target24 ? target.ScanLine(y) : targetRow.data();
      // For a 24-bit target, FilterBGR writes straight into the scan line. Otherwise the BGR
      // result is turned into colours and written through WriteColorRow.
      if (filter.FilterBGR(src, dst, width)) {
        if (!target24) {
          BGRToColors(targetRow.data(), width, colours.data());
          WriteColorRow(target, y, colours.data(), dithering);
        }
        done = true;
      } else {
        byBytes = false;
      }
    }
    if (!done) {
      filter.FilterRow(y, colours.data());
      if (target24)
        ColorsToBGR(colours.data(), width, target.ScanLine(y));
      else
        WriteColorRow(target, y, colours.data(), dithering);
    }
    // When Progress returns true the loop stops, and later rows keep their previous content.
    if (target.Progress(y, height - 1)) break;
  }
}

}  // namespace

void TPixelGraphic::ApplyFilter(TPGFilter& filter, TPixelGraphic& source) {
  const bool inPlace = &source == this;
  // Only a point filter may use the image as its own source; any other filter raises message 23.
  if (inPlace && !filter.IsPointFilter()) throw EPGFilter(EngineMessage(23));
  BeginUpdate();
  try {
    // The target takes the source's size but keeps its own colour resolution.
    if (!inPlace) SetSize(source.Width(), source.Height(), ColorResolution());
    if (Width() > 0 && Height() > 0 && !Empty()) {
      // Palette route: for example, an 8-bit target and a 4-bit source. The source is copied in
      // and only the palette is filtered.
      if (filter.IsPointFilter() && ColorResolution() != cr24Bit && BitCount() >= source.BitCount()) {
        if (!inPlace) Assign(&source);
        FilterPalette(*this, filter, source);
      } else {
        // DitherEnd pairs with DitherBegin on both the error and the normal path, after Finish has
        // run.
        const bool dithering = DitherActive();
        if (dithering) DitherBegin();
        try {
          filter.Prepare(&source);
          try {
            ProgressStart();
            FilterRows(*this, filter, source, dithering);
            ProgressEnd();
          } catch (...) {
            filter.Finish();
            throw;
          }
          filter.Finish();
        } catch (...) {
          if (dithering) DitherEnd();
          throw;
        }
        if (dithering) DitherEnd();
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}
