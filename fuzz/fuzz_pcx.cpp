// PCX reader on hostile bytes: the read and the information query.
#include "formats/pcx.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  TPCXFileFormatReader reader;
  {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    TPixelGraphic graphic;
    try {
      reader.Read(stream, graphic, 0);
    } catch (const EPixelGraphic&) {
    }
  }
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
