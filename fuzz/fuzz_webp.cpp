// WebP reader on hostile bytes: the picture or first frame, a later frame,
// the information query, the metadata and a few frames of the animation.
#include "formats/webp/webp.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  static TWEBPFileFormatReader reader;
  FuzzReaderAndMetadata(reader, data, size, {0, 2}, [](TStream& stream) { ReadWebPMetadata(stream); });
  FuzzAnimation(reader, data, size);
  return 0;
}
