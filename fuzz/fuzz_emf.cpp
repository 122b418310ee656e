// EMF reader on hostile bytes: the read (record player included) and the
// information query.
#include "formats/metafile/pgmeta.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tEMFFileFormatReader reader;
  TPixelGraphic graphic;
  FuzzRead(reader, data, size, graphic);
  FuzzGetInfo(reader, data, size);
  return 0;
}
