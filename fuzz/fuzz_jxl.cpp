// JPEG XL reader on hostile bytes: the picture or first frame, a later
// frame, the information query, the metadata and a few frames of the
// animation.
#include "formats/jxl/jxl.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TJXLFileFormatReader reader;
  for (int index : {0, 2}) {
    TPixelGraphic graphic;
    graphic.ReadWarningAction = pgwaOKBox;
    FuzzRead(reader, data, size, graphic, index);
  }
  FuzzGetInfo(reader, data, size);
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    ReadJxlMetadata(stream);
  } catch (const EPixelGraphic&) {
  }
  FuzzAnimation(reader, data, size);
  return 0;
}
