// The JPEG reader alone on arbitrary bytes: Read, then GetInfo. The reader is
// called directly so that data another reader recognises does not leave
// this format's code.
#include "formats/jpeg/jpeg.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TJPGFileFormatReader reader;
  TPixelGraphic graphic;
  graphic.ReadWarningAction = pgwaOKBox;
  FuzzRead(reader, data, size, graphic);
  FuzzGetInfo(reader, data, size);
  return 0;
}
