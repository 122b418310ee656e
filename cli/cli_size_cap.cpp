#include "cli_size_cap.h"

#include <climits>
#include <cstdio>

#include "cli_options.h"

namespace {

constexpr int kMaxMemoryMiB = 1 << 20;  // the most --max-memory takes

std::string MiB(unsigned __int128 bytes) {
  char text[48];
  if (bytes % (1 << 20) == 0)
    std::snprintf(text, sizeof text, "%llu MiB", static_cast<unsigned long long>(bytes >> 20));
  else
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  return text;
}

// The bits per pixel the engine keeps a picture of `fileBits` in.
int EngineBits(int fileBits) { return fileBits <= 1 ? 1 : fileBits <= 4 ? 4 : fileBits <= 8 ? 8 : 24; }

// What a picture of width x height at `bits` needs, and whether a higher
// limit would let it be made at all.
std::string SizeText(std::int64_t width, std::int64_t height, int bits) {
  std::string text = "the picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width > INT_MAX || height > INT_MAX)
    return text + " is larger than any picture can be: a side holds at most " + std::to_string(INT_MAX) + " pixels";
  // Up to 2^35 bytes a row times 2^31 rows: past 64 bits.
  const unsigned __int128 bytes =
      static_cast<unsigned __int128>(BytesPerLineFor(width, bits)) * static_cast<unsigned __int128>(height);
  text += " at " + std::to_string(bits) + " bits needs " + MiB(bytes);
  if (bytes > static_cast<unsigned __int128>(kMaxMemoryMiB) << 20)
    return text + ", more than the " + MiB(static_cast<unsigned __int128>(kMaxMemoryMiB) << 20) +
           " that --max-memory allows at most";
  return text + "; the limit is " + MiB(static_cast<unsigned __int128>(MaxImageBytes)) + ", --max-memory MIB raises it";
}

const TCliOptionRegistration kSizeCapOptions({
    {"--max-memory", "MIB", "largest pixel memory of one picture, 1..1048576 MiB (default 1024)",
     kCmdInfo | kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       MaxImageBytes = std::int64_t{ParseCliInt("--max-memory", arg, 1, kMaxMemoryMiB)} << 20;
     }},
});

}  // namespace

std::string ExplainSizeCap(const std::string& message, const TFileInfo* info) {
  if (message.find(EngineMessageFmt(31, "CreateDIBSection")) == std::string::npos) return message;
  // A top-down bitmap gives its height as a negative number.
  const std::int64_t height = info ? (info->Height < 0 ? -std::int64_t{info->Height} : info->Height) : 0;
  if (info && info->Width > 0 && height > 0)
    return message + " (" + SizeText(info->Width, height, EngineBits(info->BitsPerPixel)) + ")";
  return message + " (the limit is " + MiB(static_cast<unsigned __int128>(MaxImageBytes)) +
         ", --max-memory MIB raises it)";
}

void RequireCliPictureFits(std::int64_t width, std::int64_t height, int bits) {
  try {
    RequireImageFits(width, height, ColorResolutionFromBitCount(bits));
  } catch (const EPixelGraphic& e) {
    throw TCliSizeCapError(std::string(e.what()) + " (" + SizeText(width, height, bits) + ")");
  }
}
