// SVG reader over librsvg, drawn with Cairo on white: at the drawing's own
// size, or, when that would be a larger picture than the file's bytes can
// stand for, scaled uniformly to a pixel budget that grows with them (and
// always within the engine's cap). Text goes through fontconfig. Files that
// refer to other files or to the network are drawn without them. Read only.
#pragma once

#include <cstdint>

#include "file_format.h"
#include "pg_messages.h"

class EPGSVGFileFormatReader : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

// SVG is text: the first bytes cannot tell it from other XML, so the reader
// is chosen by extension (".svg", and ".svgz" for gzip-compressed files).
class TSVGFileFormatReader : public TFileFormatReader {
 public:
  TSVGFileFormatReader();
  std::string ClassName() const override { return "TSVGFileFormatReader"; }
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  // The drawing's own size; ExtraText names the size it is drawn at when
  // that is smaller.
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TSVGZFileFormatReader : public TSVGFileFormatReader {
 public:
  TSVGZFileFormatReader() { Extension = "svgz"; }
  std::string ClassName() const override { return "TSVGZFileFormatReader"; }
};

struct TSvgSize {
  int width = 0, height = 0;
};
// The size a drawing of `width` x `height` pixels (its own size, any
// positive numbers) from a file of `dataBytes` bytes is drawn at: its own
// size rounded, when that fits the budget; else scaled uniformly into it.
// Never below 1 x 1.
TSvgSize SvgDrawingSize(double width, double height, std::int64_t dataBytes);
