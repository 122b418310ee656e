// Icon reader on hostile bytes: entries 0 and 1 and the information query.
#include "formats/pgico.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tIcoFileFormatReader reader;
  for (int index : {0, 1}) {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    TPixelGraphic graphic;
    try {
      reader.Read(stream, graphic, index);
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
