// Round trips for the fuzz harnesses of formats with a writer: a picture the
// reader made is written and read back; any difference is a finding.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "fuzz_common.h"

// Raw pixels equal, and the palette entries both images hold.
inline bool FuzzSamePicture(const TPixelGraphic& a, const TPixelGraphic& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  const bool paletted = a.ColorResolution() != cr24Bit;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      if (!paletted) {
        if (a.Colors(x, y) != b.Colors(x, y)) return false;
        continue;
      }
      if (a.Pixels(x, y) != b.Pixels(x, y)) return false;
    }
  if (paletted) {
    const int n = std::min(a.PaletteCount(), b.PaletteCount());
    for (int i = 0; i < n; ++i)
      if (a.Palette()[i] != b.Palette()[i]) return false;
  }
  return true;
}

// Writes `picture` with `writer`, reads it back with `reader` and traps on a
// difference. Large pictures are left out to keep the fuzzer fast, and so are
// resolutions the writer does not declare: saving converts those first.
inline void FuzzRoundTrip(TPixelGraphic& picture, TFileFormatWriter& writer, TFileFormatReader& reader) {
  if (picture.Empty() || static_cast<std::int64_t>(picture.Width()) * picture.Height() > (1 << 18)) return;
  picture.IdentifyPalette();
  if (!WrContains(writer.CanWriteResolutions, CurrentWriteResolution(picture))) return;
  TMemoryStream written;
  writer.Write(written, picture);  // a writer failure on a picture a reader made is a finding too
  written.SetPosition(0);
  TPixelGraphic back;
  back.BeginUpdate();
  reader.Read(written, back, 0);
  back.EndUpdate();
  if (!FuzzSamePicture(picture, back)) std::abort();
}
