// Bitmap reader under hostile input: the file load, the information query and
// the clipboard's packed DIB.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzLoad(data, size, "bmp");
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TFileInfo info;
  std::string format;
  GetFileInfo(stream, "bmp", 0, info, format);
  if (size > 14) {
    TPixelGraphic graphic;
    try {
      graphic.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, data + 14, static_cast<std::int64_t>(size - 14));
    } catch (const EPixelGraphic&) {
    }
  }
  return 0;
}
