// Output formats written outside the engine's writer list (such as GIF) or
// chosen by the CLI (PNM): a file of their own registers a handler for the
// extension with one static object, and `convert` hands the output stream to
// it instead of the save by extension.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cli_options.h"

// Writes job.image (the file job.outputPath in the format job.outputExt) into
// `out`; failures raise.
using TCliOutputHandler = std::function<void(TCliJob& job, TStream& out)>;

class TCliOutputRegistration {
 public:
  // `extension`: lower case, without the dot.
  TCliOutputRegistration(const std::string& extension, TCliOutputHandler handler);
};

// The handler for the extension of `fileName` (any case), or none.
const TCliOutputHandler* FindCliOutput(const std::string& fileName);
// The handler for `extension` (lower case, no dot), or none.
const TCliOutputHandler* FindCliOutputForExtension(const std::string& extension);

// Saves `image` into `out` with the engine's writer for `extension`, through
// the save negotiation. Writers that keep state while they write (the
// multi-image TIFF writer) write one file at a time; hold
// CliStatefulWriterLock() for a longer sequence of calls to such a writer.
void SaveCliImage(TPixelGraphic& image, TStream& out, const std::string& extension);
std::unique_lock<std::mutex> CliStatefulWriterLock();

// Every extension `convert` writes: the engine's writers and the handlers, sorted.
std::vector<std::string> CliWritableExtensions();
// Raises TCliFileError for `file` when nothing writes `extension`, listing
// what can be written.
void RequireCliWritable(const std::string& file, const std::string& extension);
