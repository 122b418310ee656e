// Options of vistamo-cli.
//
// Every option is one entry of a table: its name, the name of its argument
// (empty for a switch), a help line, the commands that accept it and the
// function that applies it. A file of the area that owns the options
// registers its entries with one static object, so new options never touch
// an existing file:
//
//   // cli/cli_filters.cpp
//   static const TCliOptionRegistration kFilterOptions({
//       {"--filter", "NAME:PARAMS", "apply a filter (in command-line order)", kCmdConvert,
//        [](TCliJob& job, const std::string& arg) {
//          job.steps.push_back([arg](TCliJob&, TPixelGraphic& image) { /* ... */ });
//        }},
//   });
//
// `apply` runs while the command line is parsed, in command-line order. It
// may set what governs loading (job.index, job.image's ReadWarningAction or
// FastLoad), engine-wide format options (GammaCorrection, a writer's quality),
// what governs saving (job.image.SaveColorResWarningAction), or append a step
// to job.steps; the steps run on the loaded image in command-line order before
// it is saved. A bad argument raises TCliUsageError (exit status 2).
//
// `convert` parses the command line once more for every input file, before
// any file is worked on, so each job has its own steps and image; `apply`
// must give the same result each time.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "albumcore/web_pages.h"
#include "cli_geometry.h"
#include "effects/effect_random.h"
#include "thumbcore/sheet_render.h"

// An option name may be registered once for each command; FindOption picks
// the entry of the running command.
enum TCliCommand : unsigned { kCmdInfo = 1, kCmdConvert = 2, kCmdThumbs = 4, kCmdSheet = 8, kCmdPublish = 16 };

// A command line the program cannot act on: exit status 2.
class TCliUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TCliJob;
using TCliStep = std::function<void(TCliJob& job, TPixelGraphic& image)>;

struct TCliJob {
  TCliJob();
  TCliCommand command = kCmdInfo;
  std::vector<std::string> files;  // positional arguments
  int index = 0;                   // image number within a file
  TStretchMode stretchMode = smPrecise;
  TPixelGraphic image;             // settings apply to the load, then holds the image
  std::vector<TCliStep> steps;
  TEffectRandom random;            // of the effects; --seed makes it repeat

  // How `convert` runs (see cli_output_names.h).
  std::string output;              // -o/--output: a folder or a name pattern
  std::string format;              // --format: output format (convert), text|json (info)
  int jobs = 0;                    // -j: files at once; 0: one per core
  bool quiet = false;              // no progress line
  bool noClobber = false;          // never replace an existing file
  std::optional<TCliGeometry> thumbnail;  // --thumbnail: load JPEG files scaled down

  // The file the job works on, set before it is loaded.
  std::string input;               // path; "-": standard input
  std::string inputExt;            // the reader's fallback when the content says nothing
  std::string outputPath;          // path; "-": standard output
  std::string outputExt;           // format to write
  int sourceWidth = 0;             // size of the picture in the file (0: unknown)
  int sourceHeight = 0;

  // `thumbs` and `sheet` (cli_thumbs_options.cpp).
  int thumbSize = 64;              // thumbs: the cell edge
  std::string thumbPrefix = "thm_";
  std::optional<TRGB> background;  // --bg; each command has its own default
  // sheet: the creator's options, defaults as its options window starts.
  TSheetOptions sheet;

  // `publish` (cli_publish_options.cpp): the gallery and an album to take
  // entries from.
  TGallerySettings gallery = [] {
    TGallerySettings g;
    g.cols = 3;
    g.rows = 4;
    return g;
  }();
  std::string album;
};

struct TCliOption {
  std::string name;      // "--resize"
  std::string argument;  // "WxH"; empty for a switch
  std::string help;
  unsigned commands;     // TCliCommand bits
  std::function<void(TCliJob& job, const std::string& arg)> apply;
  std::string shortName = {};  // "-o"; its argument may follow at once ("-j4")
};

class TCliOptionRegistration {
 public:
  explicit TCliOptionRegistration(std::vector<TCliOption> options);
};

// All registered options, sorted by name.
std::vector<const TCliOption*> CliOptions();

// Parses the arguments after the command word into `job`.
void ParseCliArguments(TCliJob& job, const std::vector<std::string>& args);

// Helpers for apply functions; they raise TCliUsageError.
int ParseCliInt(const std::string& option, const std::string& text, int low, int high);
// `text` must be one of `choices`; returns its position.
int ParseCliChoice(const std::string& option, const std::string& text, const std::vector<std::string>& choices);

std::string CliUsage();
