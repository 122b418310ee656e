#include "files/listing_layout.h"

#include <algorithm>
#include <cstdint>

std::vector<int> PrintedColumnWidths(const std::vector<int>& listWidths, int printable) {
  std::vector<int> widths(listWidths.size(), 0);
  if (widths.empty() || printable <= 0) return widths;
  std::int64_t total = 0;
  for (int w : listWidths) total += std::max(w, 0);
  int used = 0;
  for (std::size_t i = 0; i + 1 < widths.size(); ++i) {
    const std::int64_t share = total > 0 ? std::max(listWidths[i], 0) : 1;
    widths[i] = int(std::int64_t(printable) * share / (total > 0 ? total : std::int64_t(widths.size())));
    used += widths[i];
  }
  widths.back() = printable - used;
  return widths;
}

std::vector<int> PageFirstItems(int itemCount, int rowsPerPage) {
  std::vector<int> firsts{0};
  // The caption row takes one row of the first page; a page too small for
  // its rows still takes one item, so the printing moves on.
  int next = std::max(rowsPerPage - 1, 1);
  while (next < itemCount) {
    firsts.push_back(next);
    next += std::max(rowsPerPage, 1);
  }
  return firsts;
}
