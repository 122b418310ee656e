/*
 * Implements the bounded object table and the helpers that read it. A slot holding std::monostate
 * is free. AddLowest scans upward from a remembered lowest free slot, and Put and Delete keep that
 * slot and the count of taken slots up to date.
 */
#include "dc_state.h"

#include <algorithm>

namespace {
bool IsFree(const TGdiObject& o) { return std::holds_alternative<std::monostate>(o); }
}  // namespace

// A file asking for more handles than kMaxObjects gets only kMaxObjects slots, and larger indexes
// fail in every call.
TObjectTable::TObjectTable(std::size_t count) : fSlots(std::min(count, kMaxObjects)) {}

bool TObjectTable::AddLowest(TGdiObject object) {
  if (IsFree(object) || fUsed >= fSlots.size()) return false;
  // Scanning can start at fFirstFree because every slot below it is taken: with slots 0 to 2 taken
  // and 1 deleted, the next add lands in slot 1.
  for (std::size_t i = fFirstFree; i < fSlots.size(); ++i) {
    if (IsFree(fSlots[i])) {
      fSlots[i] = std::move(object);
      ++fUsed;
      fFirstFree = i + 1;
      return true;
    }
  }
  return false;
}

bool TObjectTable::Put(std::uint64_t index, TGdiObject object) {
  if (index >= fSlots.size()) return false;
  // Deleting first keeps fUsed right when a slot is overwritten; putting std::monostate just
  // empties the slot.
  Delete(index);
  if (IsFree(object)) return true;
  fSlots[static_cast<std::size_t>(index)] = std::move(object);
  ++fUsed;
  return true;
}

const TGdiObject* TObjectTable::Get(std::uint64_t index) const {
  if (index >= fSlots.size()) return nullptr;
  const TGdiObject& o = fSlots[static_cast<std::size_t>(index)];
  return IsFree(o) ? nullptr : &o;
}

bool TObjectTable::Delete(std::uint64_t index) {
  if (index >= fSlots.size()) return false;
  const std::size_t i = static_cast<std::size_t>(index);
  if (IsFree(fSlots[i])) return false;
  fSlots[i] = std::monostate{};
  --fUsed;
  fFirstFree = std::min(fFirstFree, i);
  return true;
}

void SelectObjectInto(TDCState& s, const TGdiObject& o) {
  // Palette and region objects are not copied, so selecting one leaves the state as it was.
  if (auto* pen = std::get_if<TPen>(&o)) s.pen = *pen;
  if (auto* brush = std::get_if<TBrush>(&o)) s.brush = *brush;
  if (auto* font = std::get_if<TFont>(&o)) s.font = *font;
}

const TBrush* BrushIn(const TObjectTable& table, std::uint64_t index) {
  const TGdiObject* o = table.Get(index);
  return o ? std::get_if<TBrush>(o) : nullptr;
}
