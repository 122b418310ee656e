// GIF reader on hostile bytes: image 0 and image 1, the information query
// and the frame description.
#include "formats/gif/pggif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tGifFileFormatReader reader;
  for (int index : {0, 1}) {
    TPixelGraphic graphic;
    FuzzRead(reader, data, size, graphic, index);
  }
  FuzzGetInfo(reader, data, size);
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    reader.ReadAnimationInfo(stream);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
