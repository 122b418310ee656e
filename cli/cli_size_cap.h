// The engine refuses pictures whose pixel memory would pass MaxImageBytes
// with a bare "CreateDIBSection failed"; vistamo-cli says how much the
// picture needs and what the limit is, and --max-memory raises the limit
// (when raising it can help).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "PGraphic.h"

// A refusal that already names the size asked for and the limit.
class TCliSizeCapError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `message` with the size and the limit added when it is the engine's
// refusal of a picture size; unchanged otherwise. `info` (may be null)
// describes the picture that was being read.
std::string ExplainSizeCap(const std::string& message, const TFileInfo* info);

// Raises TCliSizeCapError naming width x height when a picture of that size
// at `bits` per pixel could not be made.
void RequireCliPictureFits(std::int64_t width, std::int64_t height, int bits);
