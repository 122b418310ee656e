// Where everything goes on a contact sheet: its size, the cells, the
// pictures in them, the file names under them, the title and the footer.
// Plain arithmetic; sizes that depend on the number of files are 64-bit.
#pragma once

#include <cstdint>
#include <string>

struct TSheetGrid {
  int size = 96;    // cell edge S
  int cols = 6;
  int hspace = 20;  // gap between columns
  int vspace = 30;  // gap between rows
};

struct TSheetPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TSheetPoint&) const = default;
};

// A text's origin (top-left of its line) and the rectangle it is clipped
// to (right and bottom exclusive).
struct TSheetTextPlace {
  int x = 0, y = 0;
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
};

struct TSheetLayout {
  TSheetGrid grid;
  int count = 0;
  std::int64_t rows = 0;
  int titleHeight = 0;   // 0 without a title
  int footerHeight = 0;  // 0 without a footer
  std::int64_t width = 0;
  std::int64_t height = 0;

  // Top-left corner of the S x S cell of entry k.
  int CellLeft(int k) const;
  int CellTop(int k) const;
  // A w x h picture in cell k: horizontally centred, on the cell's bottom.
  TSheetPoint PicturePlace(int k, int w, int h) const;
  // A file name `textWidth` wide under cell k: centred when narrower than
  // S + HSpace, else from half a gap left of the cell; always clipped to the
  // cell widened by half a gap on each side and 20 rows high.
  TSheetTextPlace NamePlace(int k, int textWidth) const;
  // The title's or footer's left edge; `tooLong` when the text is wider
  // than the sheet ("Text Too Long" then goes at 0).
  int LineLeft(int textWidth, bool& tooLong) const;
  int TitleTop() const { return 20; }
  int FooterTop() const { return int(height) - footerHeight - 10; }
  // Pixel memory of the 24-bit sheet, rows padded to 4 bytes.
  std::int64_t Bytes() const;
};

TSheetLayout SheetLayout(const TSheetGrid& grid, int count, int titleHeight, int footerHeight);

// Empty when a 24-bit picture of the layout's size fits within `maxBytes`
// (and its sides within the engine's int sizes); otherwise the message that
// names the size.
std::string SheetSizeProblem(const TSheetLayout& layout, std::int64_t maxBytes);
