// A contact sheet drawn from a list of picture files: the cells are made on
// several threads, then drawn onto the sheet one after the other in list
// order, so the sheet is the same however many threads made it.
#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/pg_types.h"
#include "thumbcore/sheet_layout.h"
#include "thumbcore/sheet_text.h"

class TPixelGraphic;

inline constexpr TRGB kSheetRed = 0x0000FF;     // red 255
inline constexpr TRGB kSheetMaroon = 0x000080;  // red 128
inline constexpr TRGB kSheetWhite = 0xFFFFFF;
inline const std::string kSheetDefaultTitle = "ThumbVis created by Vistamo";
inline const std::string kSheetDefaultFooter = "https://www.corvane.example/vistamo/";

struct TSheetOptions {
  TSheetGrid grid;
  TRGB background = kSheetWhite;
  TRGB textColor = 0;       // of the file names
  bool fileNames = true;
  bool autoSharpen = true;
  int sharpenFactor = 50;   // 50..100
  bool useBackgroundImage = false;
  std::string backgroundImage;
  bool border = true;
  TRGB borderColor = kSheetRed;
  bool shadow = true;
  bool bevel = false;
  bool title = false;
  TSheetFont titleFont{kSheetDefaultFamily, 24, kSheetRed};
  std::string titleText = kSheetDefaultTitle;
  bool footer = false;
  TSheetFont footerFont{kSheetDefaultFamily, 8, kSheetMaroon};
  std::string footerText = kSheetDefaultFooter;
};

// The bevel on each picture is this many pixels deep.
constexpr int kSheetBevelRings = 6;

// What a sheet run tells its caller. Called on the thread that runs
// RenderSheet, never on a cell thread.
class TSheetEvents {
 public:
  virtual ~TSheetEvents() = default;
  virtual void SheetSized(const TSheetLayout& layout) {}
  // Entry k (0-based) of n is drawn next.
  virtual void Processing(int k, int n) {}
  // "Error loading file " + path: the entry's cell stays background.
  virtual void LoadFailed(const std::string& path) {}
  // "Could not load Background Image file " + path: the sheet is plain.
  virtual void BackgroundFailed(const std::string& path) {}
  // Asked between entries; true ends the run without a sheet.
  virtual bool Stopped() { return false; }
};

// The sheet would not fit into memory; what() names its size.
class ESheetTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The layout of `count` files under `options`, title and footer measured.
TSheetLayout MeasureSheet(const TSheetOptions& options, int count, TSheetTextDrawer& text);

// Draws the sheet of `files`, making up to `threads` cells at once. Raises
// ESheetTooLarge before anything is allocated when the sheet is larger than
// the engine's largest picture. Null when stopped.
std::unique_ptr<TPixelGraphic> RenderSheet(const TSheetOptions& options, const std::vector<std::string>& files,
                                           TSheetEvents& events, int threads);

// One cell: the file loaded, scaled to SheetPictureSize, sharpened, framed
// and bevelled as the options say. Raises on a file that cannot be loaded.
std::unique_ptr<TPixelGraphic> MakeSheetCell(const TSheetOptions& options, const std::string& path,
                                             const std::atomic<bool>* stop = nullptr);
