// Colours on the command line: "#RRGGBB", "RRGGBB" or one of the sixteen
// basic colour names (black, maroon, green, olive, navy, purple, teal, gray,
// silver, red, lime, yellow, blue, fuchsia, aqua, white).
#pragma once

#include <string>

#include "pg_types.h"

// Raises TCliUsageError naming `option` for anything else.
TRGB ParseCliColour(const std::string& option, const std::string& text);
