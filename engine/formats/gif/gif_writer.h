// GIF89a writer for pictures of at most 256 distinct colours, used by the
// converter and the editor's GIF export (it is not one of the engine's
// format writers, so "gif" is no save extension of TPixelGraphic).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pg_types.h"

class TPixelGraphic;

// The bitmap the writer reads: 24 bits per pixel, rows top to bottom, each
// row Width blue-green-red triples without padding.
struct TBitmap24 {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;

  std::uint8_t* Row(int y) { return Pixels.data() + static_cast<std::size_t>(y) * 3 * static_cast<std::size_t>(Width); }
  const std::uint8_t* Row(int y) const {
    return Pixels.data() + static_cast<std::size_t>(y) * 3 * static_cast<std::size_t>(Width);
  }
};

// The picture of an image of any colour resolution as a 24-bit bitmap.
TBitmap24 AssignToBitmap(const TPixelGraphic& graphic);

// How far the last write on this thread came: 2 while the file structure is written (also
// for pictures a GIF cannot describe: no pixels, or wider or taller than
// 65535), 6 while the colour table is built, 4 when the picture has more than
// 256 distinct colours, 0 after success.
extern thread_local constinit int GIFWriteStatus;

constexpr int kGifStatusWriting = 2;
constexpr int kGifStatusTooManyColors = 4;
constexpr int kGifStatusColorTable = 6;

// Assembles the whole GIF file in memory; false (and GIFWriteStatus) when
// the picture cannot be written.
bool EncodeBitmapAsGIF(const TBitmap24& bitmap, bool interlaced, TRGB transparentColor, bool transparent,
                       std::vector<std::uint8_t>& out);

// Writes the file through the engine's atomic file (TAtomicFile), so a failed
// write never touches an existing file, a replaced file keeps its
// permissions and a symbolic link keeps pointing to the new file. Returns
// false with GIFWriteStatus set when the picture cannot be written; a failing
// file system raises EStreamError.
bool WriteBitmapAsGIF(const std::string& fileName, const TBitmap24& bitmap, bool interlaced, TRGB transparentColor,
                      bool transparent);

// The comment every written file carries.
extern const char* const kGifWriterBanner;
