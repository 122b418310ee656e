// Output formats written outside the engine's writer list (such as GIF): a
// file of their own registers a handler for the extension with one static
// object, and `convert` hands OUT to it instead of the save by extension.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli_options.h"

// Writes job.image to `outFile`; returns the exit status.
using TCliOutputHandler = std::function<int(TCliJob& job, const std::string& outFile)>;

class TCliOutputRegistration {
 public:
  // `extension`: lower case, without the dot.
  TCliOutputRegistration(const std::string& extension, TCliOutputHandler handler);
};

// The handler for the extension of `fileName` (any case), or none.
const TCliOutputHandler* FindCliOutput(const std::string& fileName);
// The handler for `extension` (lower case, no dot), or none.
const TCliOutputHandler* FindCliOutputForExtension(const std::string& extension);

// Every extension `convert` writes: the engine's writers and the handlers, sorted.
std::vector<std::string> CliWritableExtensions();
// Raises TCliFileError for `file` when nothing writes `extension`, listing
// what can be written.
void RequireCliWritable(const std::string& file, const std::string& extension);
