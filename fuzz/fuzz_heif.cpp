// HEIF reader on hostile bytes: the primary picture, a further one, the
// information query and the metadata.
#include "formats/heif/heif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static THEIFFileFormatReader reader;
  for (int index : {0, 1}) {
    TPixelGraphic graphic;
    graphic.ReadWarningAction = pgwaOKBox;
    FuzzRead(reader, data, size, graphic, index);
  }
  FuzzGetInfo(reader, data, size);
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    ReadHeifMetadata(stream);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
