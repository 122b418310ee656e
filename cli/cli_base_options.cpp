// The options every command shares and the basic conversion options.
#include <cstdio>

#include "cli_geometry.h"
#include "cli_image.h"
#include "cli_options.h"
#include "formats/tiff/tiff.h"

namespace {

// Building this object at namespace scope passes its entries to TCliOptionRegistration during
// static initialisation. Each entry holds the name, the argument form, the help text, the commands
// it applies to and a handler that fills the job.
const TCliOptionRegistration kBaseOptions({
    {"--index", "N", "image number within the file, 0 = first (0..1073741824)", kCmdInfo | kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       job.index = ParseCliInt("--index", arg, 0, 1 << 30);
       TIFFCountImages = true;  // naming image N of a TIFF file means its directory chain
     }},
    {"--resize", "SIZE",
     "resample: WxH fits within the box keeping the aspect ratio, Wx or xH fixes one side (W alone: the width), "
     "WxH! is exact, P% scales; a trailing > only shrinks, < only enlarges (sides 1..1048576 pixels)",
     kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       const TCliGeometry g = ParseCliGeometry("--resize", arg);
       // The target size is worked out when the step runs, from each image's own width and height.
       // Resampling is skipped when the size already matches, so some images may pass through
       // unchanged.
       job.steps.push_back([g](TCliJob& j, TPixelGraphic& image) {
         int w, h;
         CliTargetSize(g, image.Width(), image.Height(), w, h);
         if (w != image.Width() || h != image.Height()) ResizeImage(j, image, w, h);
       });
     }},
    {"--stretch-mode", "fast|medium|precise", "resampling quality of --resize and --thumbnail (default precise)", kCmdConvert,
     [](TCliJob& job, const std::string& arg) {
       // ParseCliChoice returns the position of the matched word, and that position is cast
       // straight to TStretchMode. The word list must therefore stay in the enum's order.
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
       // Indexed by the position of the choice. Example: "ignore" is position 1 and gives
       // pgwaIgnore.
       const TPGWarningAction actions[] = {pgwaOKBox, pgwaIgnore, pgwaRaise};
       job.image.ReadWarningAction = actions[ParseCliChoice("--read-warnings", arg, {"warn", "ignore", "raise"})];
     }},
    {"--no-gamma-correction", "", "keep pixel values as stored, whatever gamma the file gives", kCmdConvert,
     [](TCliJob&, const std::string&) { GammaCorrection = false; }},
});

}  // namespace
