// State of one dithered write: two error rows and the error-limit table.
#pragma once

#include <cstdint>
#include <vector>

struct TDitherState {
  // Width + 2 cells of (red, green, blue) accumulators; pixel x uses cell x + 1,
  // so the cells at both ends absorb errors that fall outside the row.
  std::vector<std::int32_t> rows[2];
  int current = 0;               // index of the current row in `rows`
  std::int32_t limit[511] = {};  // error limit for e = -255..255 at limit[e + 255]
};

// Limit of the diffused error per palette kind when the limit is automatic.
int AutoDitherErrorLimit(std::uint8_t paletteIdent);
// Fills `table` (511 entries, e = -255..255) for a limit 0..255, with or without
// the soft knee around the limit.
void BuildDitherLimitTable(int limit, bool soft, std::int32_t* table);
