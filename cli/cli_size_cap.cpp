#include "cli_size_cap.h"

#include <cstdio>

#include "cli_options.h"

namespace {

std::string MiB(std::int64_t bytes) {
  char text[32];
  if (bytes % (1 << 20) == 0)
    std::snprintf(text, sizeof text, "%lld MiB", static_cast<long long>(bytes >> 20));
  else
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// The bits per pixel the engine keeps a picture of `fileBits` in.
int EngineBits(int fileBits) { return fileBits <= 1 ? 1 : fileBits <= 4 ? 4 : fileBits <= 8 ? 8 : 24; }

const TCliOptionRegistration kSizeCapOptions({
    {"--max-memory", "MIB", "largest pixel memory of one picture, 1..1048576 MiB (default 1024)",
     kCmdInfo | kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       MaxImageBytes = std::int64_t{ParseCliInt("--max-memory", arg, 1, 1 << 20)} << 20;
     }},
});

}  // namespace

std::string ExplainSizeCap(const std::string& message, const TFileInfo* info) {
  if (message.find(EngineMessageFmt(31, "CreateDIBSection")) == std::string::npos) return message;
  std::string text = message + " (";
  if (info && info->Width > 0 && info->Height > 0) {
    const int bits = EngineBits(info->BitsPerPixel);
    const std::int64_t bytes = BytesPerLineFor(info->Width, bits) * info->Height;
    text += "the picture of " + std::to_string(info->Width) + " x " + std::to_string(info->Height) + " pixels at " +
            std::to_string(bits) + " bits needs " + MiB(bytes) + "; ";
  }
  return text + "the limit is " + MiB(MaxImageBytes) + ", --max-memory MIB raises it)";
}
