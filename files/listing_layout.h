// How a folder listing falls onto printed pages: the column widths across
// the page and the rows on each page.
#pragma once

#include <vector>

// The printed widths of the list's columns across `printable` units: each
// column its share of the list's total width, the rounding rest to the last
// column. Columns of width 0 or less count as 0; a list with no width shares
// the page equally.
std::vector<int> PrintedColumnWidths(const std::vector<int>& listWidths, int printable);

// The first item of each page when a page's body holds `rowsPerPage` rows
// and the first page also holds the caption row. Every page holds at least
// one item; an empty list still makes one page (the captions alone).
std::vector<int> PageFirstItems(int itemCount, int rowsPerPage);
