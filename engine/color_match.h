// Caches behind ColorToIndex: the one-entry cache and the inverse colour map.
#pragma once

#include <cstdint>
#include <memory>

#include "pg_types.h"

struct TColorMatchCache {
  // One-entry cache.
  TRGB lastColor = 0;
  std::uint32_t lastIndex = 0;
  bool lastStale = true;
  // Inverse colour map: 32 x 64 x 32 cells and one validity bit per cell;
  // allocated on the first lookup after it became stale.
  std::unique_ptr<std::uint8_t[]> map;
  std::unique_ptr<std::uint8_t[]> valid;
  bool mapStale = true;
};
