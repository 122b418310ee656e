// HEIF reader on hostile bytes: the primary picture, a further one, the
// information query and the metadata.
#include "formats/heif/heif.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static THEIFFileFormatReader reader;
  FuzzReaderAndMetadata(reader, data, size, {0, 1}, [](TStream& stream) { ReadHeifMetadata(stream); });
  return 0;
}
