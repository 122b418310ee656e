// EMF reader on hostile bytes: the read (record player included) and the
// information query.
#include "formats/metafile/pgmeta.h"
#include "fuzz_common.h"

// Fontconfig and Cairo keep font patterns and faces in caches that
// the leak checker cannot see from any root; they are the libraries', not
// ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcairo.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzSetup();
  tEMFFileFormatReader reader;
  TPixelGraphic graphic;
  FuzzRead(reader, data, size, graphic);
  FuzzGetInfo(reader, data, size);
  return 0;
}
