// PCX reader on hostile bytes: the read and the information query.
#include "formats/pcx/pcx.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  TPCXFileFormatReader reader;
  TPixelGraphic graphic;
  FuzzRead(reader, data, size, graphic);
  FuzzGetInfo(reader, data, size);
  return 0;
}
