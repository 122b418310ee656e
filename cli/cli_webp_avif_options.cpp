// Options of the WebP and AVIF writers: the engine-wide settings.
#include "cli_options.h"
#include "formats/avif/avif.h"
#include "formats/webp/webp.h"

namespace {

const TCliOptionRegistration kWebpAvifOptions({
    {"--webp-quality", "Q", "quality of a written WebP, 0..100 (default 75; lossless: the effort spent)", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       // ParseCliInt keeps the value in 0..100, so the cast to 8 bits never wraps; the setting is
       // engine-wide and holds for every WebP written after it.
       WEBPQuality = static_cast<std::uint8_t>(ParseCliInt("--webp-quality", arg, 0, 100));
     }},
    {"--webp-lossless", "", "write a lossless WebP", kCmdConvert, [](TCliJob&, const std::string&) { WEBPLossless = true; }},
    {"--avif-quality", "Q", "quality of a written AVIF, 0..100 (default 60)", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       // The same range and engine-wide effect, for AVIF.
       AVIFQuality = static_cast<std::uint8_t>(ParseCliInt("--avif-quality", arg, 0, 100));
     }},
});

}  // namespace
