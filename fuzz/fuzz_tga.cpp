// TGA on hostile bytes, loaded the way a file named *.tga is (the registry
// falls back to the extension), then the TGA reader and GetInfo directly;
// every 8- or 24-bit picture the reader makes must survive the writer.
#include "formats/tga.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzLoad(data, size, "tga");
  static TTGAFileFormatReader reader;
  static TTGAFileFormatWriter writer;
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TPixelGraphic graphic;
  graphic.BeginUpdate();
  bool read = false;
  try {
    reader.Read(stream, graphic, 0);
    read = true;
  } catch (const EPixelGraphic&) {
  }
  graphic.EndUpdate();
  if (read) FuzzRoundTrip(graphic, writer, reader);
  stream.SetPosition(0);
  TFileInfo info;
  try {
    reader.GetInfo(stream, 0, info);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}
