// The PNG reader alone on arbitrary bytes: Read, then GetInfo. The reader is
// called directly so that data another reader recognises does not leave
// this format's code.
#include "formats/png.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TPNGFileFormatReader reader;
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TPixelGraphic graphic;
  graphic.ReadWarningAction = pgwaOKBox;
  graphic.BeginUpdate();
  try {
    reader.Read(stream, graphic, 0);
  } catch (const EPixelGraphic&) {
  }
  graphic.EndUpdate();
  stream.SetPosition(0);
  TFileInfo info;
  try {
    reader.GetInfo(stream, 0, info);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
