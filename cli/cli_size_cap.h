// The engine refuses pictures whose pixel memory would pass MaxImageBytes
// with a bare "CreateDIBSection failed"; vistamo-cli says how much the
// picture needs and what the limit is, and --max-memory raises the limit.
#pragma once

#include <string>

#include "PGraphic.h"

// `message` with the size and the limit added when it is the engine's
// refusal of a picture size; unchanged otherwise. `info` (may be null)
// describes the picture that was being read.
std::string ExplainSizeCap(const std::string& message, const TFileInfo* info);
