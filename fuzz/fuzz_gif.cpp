// GIF reader on hostile bytes: image 0 and image 1, the information query
// and the frame description.
#include "formats/pggif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tGifFileFormatReader reader;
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
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    reader.ReadAnimationInfo(stream);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
