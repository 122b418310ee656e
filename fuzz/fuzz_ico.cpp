// Icon reader on hostile bytes: entries 0 and 1 and the information query.
#include "formats/ico/pgico.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tIcoFileFormatReader reader;
  for (int index : {0, 1}) {
    TPixelGraphic graphic;
    FuzzRead(reader, data, size, graphic, index);
  }
  FuzzGetInfo(reader, data, size);
  return 0;
}
