// Options of the JPEG and PNG formats: the engine-wide writer settings and
// the reader's fast decoding.
#include "cli_options.h"
#include "formats/jpeg/jpeg.h"
#include "formats/png/png.h"

namespace {

// All four options belong to convert. --jpeg-quality, --jpeg-progressive and --png-gamma set
// engine-wide writer settings for every later write. --jpeg-fast-load is set on the job's image,
// so it affects the reading of IN. For --png-gamma, "yes" gives true and "no" gives false; any
// other text raises.
const TCliOptionRegistration kJpegPngOptions({
    {"--jpeg-quality", "Q", "quality of a written JPEG, 0..100 (default 80)", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       // ParseCliInt has already bounded the value to 0..100, so the narrowing cast cannot wrap.
       JPEGQuality = static_cast<std::uint8_t>(ParseCliInt("--jpeg-quality", arg, 0, 100));
     }},
    {"--jpeg-progressive", "", "write a progressive JPEG", kCmdConvert,
     [](TCliJob&, const std::string&) { JPEGProgressive = true; }},
    {"--jpeg-fast-load", "", "decode IN with the fast, less exact inverse DCT (JPEG)", kCmdConvert,
     [](TCliJob& job, const std::string&) { job.image.FastLoad = true; }},
    {"--png-gamma", "yes|no", "give a written PNG a gamma chunk (default yes)", kCmdConvert,
     [](TCliJob&, const std::string& arg) { PNGWriteGamma = ParseCliChoice("--png-gamma", arg, {"yes", "no"}) == 0; }},
});

}  // namespace
