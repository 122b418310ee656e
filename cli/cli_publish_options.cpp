// Options of `publish`: the web publishing wizard's settings.
#include "albumcore/web_names.h"
#include "cli_colour.h"
#include "cli_options.h"

namespace {

using TSet = std::function<void(TGallerySettings&, const std::string&)>;

// An option that sets a field of the gallery.
TCliOption Gallery(std::string name, std::string argument, std::string help, TSet set) {
  // Each Gallery entry belongs to `publish` only and has no short name; the setter is captured by
  // copy, so it lives as long as the entry.
  return {std::move(name), std::move(argument), std::move(help), kCmdPublish,
          [set](TCliJob& job, const std::string& arg) { set(job.gallery, arg); }};
}

// Builds a setter from a pointer to an int member; the option name is captured so the range error
// names it, as "--cols" with 1..100.
TSet Int(const std::string& option, int low, int high, int TGallerySettings::*field) {
  return [=](TGallerySettings& g, const std::string& arg) { g.*field = ParseCliInt(option, arg, low, high); };
}

// The argument is stored unchecked; an empty one sets the field empty.
TSet Text(std::string TGallerySettings::*field) {
  return [=](TGallerySettings& g, const std::string& arg) { g.*field = arg; };
}

// Registers these entries when the file's static objects are initialised; --output, --jobs and
// --quiet here are entries of their own, bound to kCmdPublish, apart from any entries of other
// commands with the same names.
const TCliOptionRegistration kPublishOptions({
    {"--output", "DIR", "the folder the gallery goes into (made when missing)", kCmdPublish,
     [](TCliJob& job, const std::string& arg) {
       // An empty folder name is refused while parsing, with exit status 2.
       if (arg.empty()) throw TCliUsageError("--output: expected a folder");
       job.output = arg;
     },
     "-o"},
    {"--album", "FILE.alb", "take the pictures of an album first, with their captions and rotations", kCmdPublish,
     [](TCliJob& job, const std::string& arg) { job.album = arg; }},
    Gallery("--cols", "N", "thumbnails per table row, 1..100 (default 3)", Int("--cols", 1, 100, &TGallerySettings::cols)),
    Gallery("--rows", "N", "table rows per page, 1..100 (default 4)", Int("--rows", 1, 100, &TGallerySettings::rows)),
    Gallery("--thumb", "T", "the thumbnail's longer side, 32..256 (default 96)",
            Int("--thumb", 32, 256, &TGallerySettings::thumbSize)),
    Gallery("--max", "M", "a full picture's longest side at most, 40..2000 (default 2000)",
            Int("--max", 40, 2000, &TGallerySettings::maxSize)),
    Gallery("--quality", "Q", "JPEG quality, 10..100 (default 80)", Int("--quality", 10, 100, &TGallerySettings::quality)),
    Gallery("--sharpen", "AMOUNT", "sharpen reduced pictures by AMOUNT, 40..80 (default 60)",
            [](TGallerySettings& g, const std::string& arg) {
              // An amount also turns sharpening on, so "--no-sharpen --sharpen 50" sharpens;
              // options apply in command-line order and the last one wins.
              g.autoSharpen = true;
              g.sharpenAmount = ParseCliInt("--sharpen", arg, 40, 80);
            }),
    Gallery("--no-sharpen", "", "do not sharpen reduced pictures",
            [](TGallerySettings& g, const std::string&) { g.autoSharpen = false; }),
    Gallery("--no-progressive", "", "write baseline JPEG instead of progressive",
            [](TGallerySettings& g, const std::string&) { g.progressive = false; }),
    Gallery("--frames", "", "a border around the table's cells",
            [](TGallerySettings& g, const std::string&) { g.showFrames = true; }),
    Gallery("--captions", "none|filename|caption", "text under each thumbnail (default none)",
            [](TGallerySettings& g, const std::string& arg) {
              // The stored value is the position in the list: none 0, filename 1, caption 2.
              g.captionOption = ParseCliChoice("--captions", arg, {"none", "filename", "caption"});
            }),
    Gallery("--page-name", "NAME.html", "the first page's file name (default myphotos.html)",
            [](TGallerySettings& g, const std::string& arg) {
              // A rejected name raises before pageName changes.
              if (!ValidPageName(arg))
                throw TCliUsageError("--page-name: expected a file name without a folder, like myphotos.html");
              g.pageName = arg;
            }),
    Gallery("--title", "TEXT", "the pages' title", Text(&TGallerySettings::title)),
    Gallery("--header", "TEXT", "the heading above the table", Text(&TGallerySettings::header)),
    Gallery("--footer", "TEXT", "the line under the table", Text(&TGallerySettings::footer)),
    Gallery("--bg", "COLOR", "the pages' background colour (default white)",
            [](TGallerySettings& g, const std::string& arg) { g.background = ParseCliColour("--bg", arg); }),
    Gallery("--text-color", "COLOR", "the pages' text colour (default black)",
            [](TGallerySettings& g, const std::string& arg) { g.text = ParseCliColour("--text-color", arg); }),
    Gallery("--bg-image", "FILE", "a picture tiled behind the pages, linked as given",
            [](TGallerySettings& g, const std::string& arg) {
              // An empty FILE turns the background image off again and stores the empty name.
              g.useBackgroundImage = !arg.empty();
              g.backgroundImage = arg;
            }),
    {"--jobs", "N", "make N pictures at once, 1..256 (default: one per processor core)", kCmdPublish,
     [](TCliJob& job, const std::string& arg) { job.jobs = ParseCliInt("--jobs", arg, 1, 256); }, "-j"},
    {"--quiet", "", "no progress line (it shows only when standard error is a terminal)", kCmdPublish,
     [](TCliJob& job, const std::string&) { job.quiet = true; }, "-q"},
});

}  // namespace
