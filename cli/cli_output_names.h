// Where `convert` writes each input and in which format: decisions only, no
// file is touched.
//
// OUT (the second name of `convert IN OUT`, or the value of -o/--output) is
//   -           standard output
//   DIR/        the folder DIR (made when missing), each output named after
//               its input: DIR/%n.%e
//   a pattern   %n the input's name without folder and extension, %e the
//               extension of the output format, %i the input's running
//               number (1, 2, ...), %d the input's folder, %% a percent sign
// and may carry a format prefix, "png:-" or "ppm:out.dat". The output format
// is --format, else the prefix, else the extension of the expanded name
// (with %e: of the input).
#pragma once

#include <string>

// An input or output name split into the optional "EXT:" prefix and the name.
struct TCliName {
  std::string prefix;  // lower case, no colon; empty: none
  std::string path;    // "-": standard input or output
};

// Splits "EXT:NAME" when EXT is a format extension (`isFormat`); other names
// stay whole.
TCliName SplitCliName(const std::string& text, bool (*isFormat)(const std::string& ext));

// The name and format of one output. `outArg` is OUT as given (prefix
// removed: `out`), `isFolder` tells that OUT names a folder, `format` is
// --format (empty: none). Raises TCliUsageError for a pattern with an unknown
// %-code; leaves `ext` empty when nothing gives a format.
struct TCliOutputName {
  std::string path;
  std::string ext;
};
TCliOutputName CliOutputName(const TCliName& out, bool isFolder, const std::string& format,
                             const std::string& inputPath, const std::string& inputExt, int number);

// True when OUT gives every input a name of its own (a folder, or a pattern
// with %n or %i).
bool CliOutputNamesEachInput(const TCliName& out, bool isFolder);
