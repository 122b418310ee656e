// Where `convert` and `info` read and write: files, standard input and
// output, named pipes.
//
// Standard input is read whole into memory first, because the readers seek.
// An output that is standard output, a FIFO or a device is written straight
// into (the encoded file is assembled in memory first, since some writers
// seek back); any other output goes to a temporary file beside the target
// that replaces it only when complete, so a failure leaves no partial file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PGraphic.h"

// The name a file has in messages ("standard input" for "-").
std::string CliDisplayName(const std::string& path);

// Reads all of standard input (once; later calls give the same bytes).
const std::vector<std::uint8_t>& CliStandardInput();

// A stream over `path`: the file, or standard input for "-".
std::unique_ptr<TStream> OpenCliInput(const std::string& path);

// True when `path` is written straight into rather than replaced: "-", an
// existing FIFO, character device or socket.
bool CliWritesStraightInto(const std::string& path);

// Writes what `write` puts into a stream to `path` ("-": standard output).
// With `noClobber` an existing regular file is refused. Failures raise
// (EStreamError and the engine's errors).
void WriteCliOutput(const std::string& path, bool noClobber, const std::function<void(TStream&)>& write);
