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

// Cell of the inverse colour map that holds a colour: (R div 8, G div 4, B div 8).
constexpr std::uint32_t kInverseMapCells = 32 * 64 * 32;
constexpr std::uint32_t InverseMapCell(TRGB c) {
  return (RedOf(c) >> 3) * 2048 + (GreenOf(c) >> 2) * 32 + (BlueOf(c) >> 3);
}

// Index of the nearest palette entry by squared RGB distance, the first one in
// index order on ties (0 for an empty palette).
std::uint32_t NearestPaletteIndex(const TRGB* palette, int count, TRGB colour);

// Fills the inverse colour map for a palette: every cell within four cells
// (per axis) of a palette colour gets the lowest-index entry at the smallest
// such distance. `map` has kInverseMapCells bytes, `valid` kInverseMapCells / 8.
void BuildInverseColorMap(const TRGB* palette, int count, std::uint8_t* map, std::uint8_t* valid);

// The 252-colour palette's nearest entry: searches only the candidates of the
// colour's 9 x 9 x 9 cell, which hold every entry that can be nearest there.
std::uint32_t Special252Index(TRGB colour);

// Candidate list of one cell ((R + 16) div 32, ...), entries in index order.
struct TCandidateList {
  const std::uint8_t* entries;
  int count;
};
TCandidateList Special252Candidates(int cellR, int cellG, int cellB);
