// SVG reader on hostile bytes: the drawing and the information query.
#include "formats/svg/svg.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TSVGFileFormatReader reader;
  TPixelGraphic graphic;
  FuzzRead(reader, data, size, graphic);
  FuzzGetInfo(reader, data, size);
  return 0;
}
