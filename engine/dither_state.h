// State of one dithered write: two error rows and the error-limit table.
#pragma once

#include <cstdint>
#include <vector>

struct TDitherState {
  // Width + 2 cells of (red, green, blue) accumulators; pixel x uses cell x + 1.
  std::vector<std::int32_t> rows[2];
  int current = 0;  // index of the current row in `rows`
  int y = -1;       // row of the image being written
  std::int32_t limit[511] = {};  // error limit for e = -255..255 at limit[e + 255]
};
