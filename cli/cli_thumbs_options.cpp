// Options of `thumbs` and `sheet`.
#include "cli_colour.h"
#include "cli_options.h"

namespace {

// Both command bits are set, so an option with this mask is offered by thumbs and by sheet alike.
constexpr unsigned kThumbsAndSheet = kCmdThumbs | kCmdSheet;

// Returns a reference, so each handler changes the title's or the footer's font in place.
TSheetFont& FontOf(TCliJob& job, bool title) { return title ? job.sheet.titleFont : job.sheet.footerFont; }

// --title-font and the like, for the title and the footer.
std::vector<TCliOption> LineOptions(bool title) {
  const std::string line = title ? "title" : "footer";
  // n is "--title" or "--footer", so the four options are n, n-font, n-size and n-color, and each
  // error names the full option, such as "--footer-size".
  const std::string n = "--" + line;
  return {
      {n, "TEXT", "a " + line + " line in its font, size and colour (\"Text Too Long\" when wider than the sheet)",
       kCmdSheet,
       [title](TCliJob& job, const std::string& arg) {
         (title ? job.sheet.title : job.sheet.footer) = true;
         (title ? job.sheet.titleText : job.sheet.footerText) = arg;
       }},
      {n + "-font", "FAMILY", "font family of the " + line + " (default Arial)", kCmdSheet,
       [title](TCliJob& job, const std::string& arg) {
         // An empty family is refused, with a message such as "--footer-font: expected a name";
         // any other is stored as given.
         if (arg.empty()) throw TCliUsageError(std::string(title ? "--title" : "--footer") + "-font: expected a name");
         FontOf(job, title).family = arg;
       }},
      {n + "-size", "POINTS", "font size of the " + line + ", 6..72 (default " + (title ? "24" : "8") + ")",
       kCmdSheet,
       [title, n](TCliJob& job, const std::string& arg) { FontOf(job, title).points = ParseCliInt(n + "-size", arg, 6, 72); }},
      {n + "-color", "COLOR", "colour of the " + line + " (default " + (title ? "red" : "maroon") + ")", kCmdSheet,
       [title, n](TCliJob& job, const std::string& arg) { FontOf(job, title).color = ParseCliColour(n + "-color", arg); }},
  };
}

std::vector<TCliOption> ThumbsAndSheetOptions() {
  // The last field of an entry, where present, is its short form: -o, -j and -q.
  std::vector<TCliOption> o = {
      {"--output", "OUTDIR|SHEET", "thumbs: the folder the thumbnails go into (made when missing); sheet: the file",
       kThumbsAndSheet,
       [](TCliJob& job, const std::string& arg) {
         // An empty name is refused; any other is stored as given.
         if (arg.empty()) throw TCliUsageError("--output: expected a name");
         job.output = arg;
       },
       "-o"},
      {"--size", "S",
       "thumbs: the thumbnail's edge, 64|80|96|128 (default 64); sheet: the cell edge, 30..900 (default 96)",
       kThumbsAndSheet,
       [](TCliJob& job, const std::string& arg) {
         // The option means different things per command, so job.command must be set before
         // parsing. For thumbs the choice's position picks the same entry from a copy of the list
         // and std::stoi makes it a number: "96" becomes 96. Sheet takes any number in 30..900.
         if (job.command == kCmdThumbs)
           job.thumbSize = std::stoi(std::vector<std::string>{"64", "80", "96", "128"}[std::size_t(
               ParseCliChoice("--size", arg, {"64", "80", "96", "128"}))]);
         else
           job.sheet.grid.size = ParseCliInt("--size", arg, 30, 900);
       }},
      {"--format", "png|jpg|bmp|tif|tga", "the thumbnails' format (default bmp)", kCmdThumbs,
       [](TCliJob& job, const std::string& arg) {
         // The same position lookup as --size, but the extension string itself is kept.
         job.format = std::vector<std::string>{"png", "jpg", "bmp", "tif", "tga"}[std::size_t(
             ParseCliChoice("--format", arg, {"png", "jpg", "bmp", "tif", "tga"}))];
       }},
      {"--prefix", "PREFIX", "put in front of each thumbnail's name (default thm_; may be empty)", kCmdThumbs,
       [](TCliJob& job, const std::string& arg) {
         // Only a "/" is refused; an empty prefix is stored like any other.
         if (arg.find('/') != std::string::npos) throw TCliUsageError("--prefix: a prefix holds no \"/\"");
         job.thumbPrefix = arg;
       }},
      {"--jobs", "N", "make N pictures at once, 1..256 (default: one per processor core)", kThumbsAndSheet,
       [](TCliJob& job, const std::string& arg) { job.jobs = ParseCliInt("--jobs", arg, 1, 256); }, "-j"},
      {"--quiet", "", "no progress line (it shows only when standard error is a terminal)", kCmdThumbs,
       [](TCliJob& job, const std::string&) { job.quiet = true; }, "-q"},
      {"--no-clobber", "", "never replace an existing file; thumbs: such a picture fails", kThumbsAndSheet,
       [](TCliJob& job, const std::string&) { job.noClobber = true; }},
      {"--bg", "COLOR", "background: thumbs default #feffe6 (the explorer's list), sheet default white",
       kThumbsAndSheet, [](TCliJob& job, const std::string& arg) { job.background = ParseCliColour("--bg", arg); }},
      {"--cols", "N", "columns of the sheet, 2..20 (default 6)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) { job.sheet.grid.cols = ParseCliInt("--cols", arg, 2, 20); }},
      {"--hspace", "N", "gap between columns, 5..100 (default 20)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) { job.sheet.grid.hspace = ParseCliInt("--hspace", arg, 5, 100); }},
      {"--vspace", "N", "gap between rows, 20..100 (default 30)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) { job.sheet.grid.vspace = ParseCliInt("--vspace", arg, 20, 100); }},
      {"--text-color", "COLOR", "colour of the file names (default black)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) { job.sheet.textColor = ParseCliColour("--text-color", arg); }},
      {"--no-names", "", "no file names under the pictures", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.fileNames = false; }},
      // The effects start as the ThumbVis Options window starts them.
      {"--sharpen", "N", "sharpen each picture after scaling, factor 50..100 (default 50)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) {
         // Each handler only assigns, so of --sharpen N and --no-sharpen the one applied last
         // decides; --sharpen switches sharpening on as well as setting the factor.
         job.sheet.autoSharpen = true;
         job.sheet.sharpenFactor = ParseCliInt("--sharpen", arg, 50, 100);
       }},
      {"--no-sharpen", "", "no sharpening", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.autoSharpen = false; }},
      {"--border", "COLOR", "the one-pixel frame around each picture in COLOR (default red)", kCmdSheet,
       [](TCliJob& job, const std::string& arg) {
         // As with --sharpen: giving a colour also switches the frame on, and a later --no-border
         // switches it off again.
         job.sheet.border = true;
         job.sheet.borderColor = ParseCliColour("--border", arg);
       }},
      {"--no-border", "", "no frame around the pictures", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.border = false; }},
      {"--shadow", "", "a drop shadow right of and below each picture (the default)", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.shadow = true; }},
      {"--no-shadow", "", "no drop shadow", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.shadow = false; }},
      {"--bevel", "", "a 3D bevel on each picture", kCmdSheet,
       [](TCliJob& job, const std::string&) { job.sheet.bevel = true; }},
      {"--bg-image", "FILE", "a picture tiled behind the grid, unscaled, from the top-left corner", kCmdSheet,
       [](TCliJob& job, const std::string& arg) {
         // Only the path is stored; the file is not opened here.
         job.sheet.useBackgroundImage = true;
         job.sheet.backgroundImage = arg;
       }},
  };
  // The title's four options, then the footer's, are moved onto the end of the shared list; the
  // temporary vector lives through the whole inner loop, so moving out of it is sound.
  for (bool title : {true, false})
    for (TCliOption& line : LineOptions(title)) o.push_back(std::move(line));
  return o;
}

// The full list is built once, when this static is initialised, and handed to
// TCliOptionRegistration.
const TCliOptionRegistration kThumbsOptions(ThumbsAndSheetOptions());

}  // namespace
