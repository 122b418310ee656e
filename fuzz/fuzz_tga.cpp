// TGA on hostile bytes, loaded the way a file named *.tga is (the registry
// falls back to the extension), then the TGA reader and GetInfo directly;
// every 8- or 24-bit picture the reader makes must survive the writer.
#include "formats/tga/tga.h"
#include "fuzz_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzLoad(data, size, "tga");
  static TTGAFileFormatReader reader;
  static TTGAFileFormatWriter writer;
  TPixelGraphic graphic;
  if (FuzzRead(reader, data, size, graphic)) FuzzRoundTrip(graphic, writer, reader);
  FuzzGetInfo(reader, data, size);
  return 0;
}
