// PNG reader on arbitrary bytes, and the header reader beside it.
#include "formats/png.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzLoad(data, size, "png");
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TFileInfo info;
  std::string format;
  GetFileInfo(stream, "png", 0, info, format);
  return 0;
}
