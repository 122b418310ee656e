/*
 * Computes the sheet's pixel size once from the grid, the entry count and the measured title and
 * footer heights. Each cell, picture and file-name position is then derived by index from that
 * stored layout. SheetSizeProblem checks the stored size against a memory limit before any sheet
 * is allocated.
 */
#include "thumbcore/sheet_layout.h"

#include <climits>

TSheetLayout SheetLayout(const TSheetGrid& grid, int count, int titleHeight, int footerHeight) {
  TSheetLayout l;
  l.grid = grid;
  l.count = count;
  l.titleHeight = titleHeight;
  l.footerHeight = footerHeight;
  const std::int64_t cols = grid.cols > 0 ? grid.cols : 1;
  // Rows round up, and zero or fewer columns count as one: 13 files in 6 columns give 2 + 1 = 3
  // rows.
  l.rows = count / cols + (count % cols != 0 ? 1 : 0);
  // The width always allows for every column, also when there are fewer files.
  l.width = 40 + cols * grid.size + (cols - 1) * grid.hspace;
  // With the default grid, 3 rows and no title or footer give 60 + 288 + 60 = 408 pixels.
  l.height = 60 + std::int64_t(titleHeight) + footerHeight + l.rows * grid.size + (l.rows - 1) * grid.vspace;
  return l;
}

int TSheetLayout::CellLeft(int k) const { return 20 + (k % grid.cols) * (grid.size + grid.hspace); }

int TSheetLayout::CellTop(int k) const { return 20 + titleHeight + (k / grid.cols) * (grid.size + grid.vspace); }

TSheetPoint TSheetLayout::PicturePlace(int k, int w, int h) const {
  return {CellLeft(k) + (grid.size - w) / 2, CellTop(k) + grid.size - h};
}

TSheetTextPlace TSheetLayout::NamePlace(int k, int textWidth) const {
  const int left = CellLeft(k);
  TSheetTextPlace p;
  p.y = CellTop(k) + grid.size + 4;
  // With S 96 and HSpace 20, a 60-pixel name starts 18 pixels into the cell and a 150-pixel one
  // starts 10 pixels left of it.
  p.x = textWidth < grid.size + grid.hspace ? left + grid.size / 2 - textWidth / 2 : left - grid.hspace / 2;
  p.clipLeft = left - grid.hspace / 2;
  p.clipTop = p.y;
  p.clipRight = left + grid.size + grid.hspace / 2;
  p.clipBottom = p.y + 20;
  return p;
}

int TSheetLayout::LineLeft(int textWidth, bool& tooLong) const {
  tooLong = textWidth > width;
  return tooLong ? 0 : int((width - textWidth) / 2);
}

// Each row is rounded up to whole 32-bit words: a width of 101 needs 303 bytes and takes 304.
std::int64_t TSheetLayout::Bytes() const { return ((width * 24 + 31) / 32) * 4 * height; }

std::string SheetSizeProblem(const TSheetLayout& layout, std::int64_t maxBytes) {
  if (layout.width <= INT_MAX && layout.height <= INT_MAX && layout.Bytes() <= maxBytes) return {};
  return "The ThumbVis would be " + std::to_string(layout.width) + " X " + std::to_string(layout.height) +
         " pixels (" + std::to_string((layout.Bytes() + (1 << 20) - 1) >> 20) +
         " MB), more than the largest picture of " + std::to_string(maxBytes >> 20) +
         " MB: choose a smaller size, more columns or fewer files.";
}
