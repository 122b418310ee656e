/*
 * Orders file list items by one of four columns: CompareAscending picks the key for the column,
 * CompareFileItems flips its sign for descending order, and SortedOrder stable-sorts a vector of
 * indexes with it, leaving the items in place. The type column builds its joined keys once per
 * sort instead of once per comparison.
 */
#include "files/file_sort.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

// The common prefix is compared byte by byte first, then the length, so "AB" comes before "ABC".
// memcmp is skipped when either key is empty, so two empty keys compare equal.
int CompareBytes(const QByteArray& a, const QByteArray& b) {
  const std::size_t n = std::size_t(std::min(a.size(), b.size()));
  const int c = n ? std::memcmp(a.constData(), b.constData(), n) : 0;
  if (c != 0) return Sign(c);
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// Type key: the type text followed by the caption, as one text; like every
// text key it compares after ASCII upper-casing.
QByteArray TypeKey(const TFileItem& item) { return AsciiUpperKey(item.type) + item.nameKey; }

int CompareAscending(const TFileItem& a, const TFileItem& b, int column) {
  switch (column) {
    case scSize: {
      const auto x = SizeInKB(a.size), y = SizeInKB(b.size);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case scType:
      return CompareBytes(TypeKey(a), TypeKey(b));
    case scModified:
      // Equal times fall back to the caption, so items changed in the same second still sort by
      // name.
      if (a.modified != b.modified) return a.modified < b.modified ? -1 : 1;
      return CompareBytes(a.nameKey, b.nameKey);
    default:
      return CompareBytes(a.nameKey, b.nameKey);
  }
}

}  // namespace

int CompareFileItems(const TFileItem& a, const TFileItem& b, int column, bool ascending) {
  const int c = CompareAscending(a, b, column);
  return ascending ? c : -c;
}

std::vector<int> SortedOrder(const std::vector<TFileItem>& items, int column, bool ascending) {
  std::vector<int> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  if (column == scType) {
    // Build the joined keys once rather than in every comparison.
    std::vector<QByteArray> keys;
    keys.reserve(items.size());
    for (const TFileItem& item : items) keys.push_back(TypeKey(item));
    // This is the same test as CompareFileItems for the type column. Flipping the comparison for
    // descending order keeps the sort stable, since equal keys give false both ways.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
      const int c = CompareBytes(keys[std::size_t(x)], keys[std::size_t(y)]);
      return ascending ? c < 0 : c > 0;
    });
    return order;
  }
  std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
    return CompareFileItems(items[std::size_t(x)], items[std::size_t(y)], column, ascending) < 0;
  });
  return order;
}
