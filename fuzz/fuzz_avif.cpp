// AVIF reader on hostile bytes: the primary picture, a later image, the
// information query and the metadata.
#include "formats/avif/avif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TAVIFFileFormatReader reader;
  FuzzReaderAndMetadata(reader, data, size, {0, 1}, [](TStream& stream) { ReadAvifMetadata(stream); });
  return 0;
}
