// The options every command shares and the basic conversion options.
#include <cstdio>

#include "cli_image.h"
#include "cli_options.h"
#include "formats/tiff.h"

namespace {

// Resamples the image to width x height as a 24-bit image; the saving step
// reduces colours again where the target format needs it.
void Resize(TCliJob& job, TPixelGraphic& image, int width, int height) {
  TPixelGraphic resized;
  resized.StretchMode = job.stretchMode;
  resized.SetSize(width, height, cr24Bit);
  resized.CopyFrom(image);
  ReplaceImage(image, resized);
}

const TCliOptionRegistration kBaseOptions({
    {"--index", "N", "image number within the file, 0 = first", kCmdInfo | kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       job.index = ParseCliInt("--index", arg, 0, 1 << 30);
       TIFFCountImages = true;  // naming image N of a TIFF file means its directory chain
     }},
    {"--resize", "WxH", "resample to W x H pixels", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       const auto x = arg.find('x');
       if (x == std::string::npos) throw TCliUsageError("--resize: expected WxH, got \"" + arg + "\"");
       const int w = ParseCliInt("--resize", arg.substr(0, x), 1, 1 << 20);
       const int h = ParseCliInt("--resize", arg.substr(x + 1), 1, 1 << 20);
       job.steps.push_back([w, h](TCliJob& j, TPixelGraphic& image) { Resize(j, image, w, h); });
     }},
    {"--stretch-mode", "fast|medium|precise", "resampling quality of --resize (default precise)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       job.stretchMode = static_cast<TStretchMode>(
           ParseCliChoice("--stretch-mode", arg, {"fast", "medium", "precise"}));
     }},
    {"--colors", "ignore|raise",
     "when OUT's format cannot hold the image's colours: convert silently (default) or fail", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       job.image.SaveColorResWarningAction =
           ParseCliChoice("--colors", arg, {"ignore", "raise"}) == 0 ? pgwaIgnore : pgwaRaise;
     }},
    {"--read-warnings", "warn|ignore|raise",
     "recoverable damage in IN: say so on stderr and go on, exit status 3 (default); go on quietly; or fail",
     kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       const TPGWarningAction actions[] = {pgwaOKBox, pgwaIgnore, pgwaRaise};
       job.image.ReadWarningAction = actions[ParseCliChoice("--read-warnings", arg, {"warn", "ignore", "raise"})];
     }},
    {"--no-gamma-correction", "", "keep pixel values as stored, whatever gamma the file gives", kCmdConvert,
     [](TCliJob&, const std::string&) { GammaCorrection = false; }},
});

}  // namespace
