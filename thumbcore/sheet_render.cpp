/*
 * Draws a contact sheet. The layout is measured and its memory checked first, then the sheet is
 * filled with its colour or a tiled picture. Worker threads load, scale and decorate the files
 * ahead of the drawing loop, and the loop takes their cells from a queue in list order. Only the
 * loop touches the sheet and the events; the workers write only their own slots, under the queue's
 * mutex. The title and footer are drawn last, after the queue's threads have been joined.
 */
#include "thumbcore/sheet_render.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/effects/effects.h"
#include "engine/filters/conv_filter.h"
#include "engine/pixel_graphic.h"
#include "thumbcore/sheet_effects.h"
#include "thumbcore/thumb_picture.h"

namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The background picture tiled from the top-left corner, unscaled; false
// when it cannot be loaded.
bool TileBackground(TPixelGraphic& sheet, const std::string& path) {
  TPixelGraphic tile;
  tile.ReadWarningAction = pgwaIgnore;
  try {
    tile.LoadFromFile(path);
  } catch (...) {
    return false;
  }
  const int tw = tile.Width(), th = tile.Height();
  // A tile with no pixels would make both loops step by zero and never end.
  if (tw <= 0 || th <= 0) return false;
  for (int y = 0; y < sheet.Height(); y += th)
    for (int x = 0; x < sheet.Width(); x += tw) sheet.CopyRect(x, y, tile, 0, 0, tw, th);
  return true;
}

// Cells made ahead by the worker threads, handed over in list order.
class TCellQueue {
 public:
  // The threads start at once and hold references to `options` and `files`, which must outlive the
  // queue.
  TCellQueue(const TSheetOptions& options, const std::vector<std::string>& files, int threads)
      : fOptions(options), fFiles(files), fSlots(files.size()), fAhead(std::max(2, 2 * threads)) {
    for (int t = 0; t < threads; ++t) fThreads.emplace_back([this] { Work(); });
  }
  ~TCellQueue() {
    // Workers must be told to stop before the join, else a worker waiting for room in the window
    // would never return.
    Stop();
    for (std::thread& t : fThreads) t.join();
  }
  TCellQueue(const TCellQueue&) = delete;
  TCellQueue& operator=(const TCellQueue&) = delete;

  void Stop() {
    // The flag is set before the lock is taken and the waiters notified, so a worker that has just
    // checked its predicate cannot sleep without seeing it.
    fStop = true;
    std::lock_guard lock(fMutex);
    fChanged.notify_all();
  }

  // Waits for cell k; null when it failed.
  std::unique_ptr<TPixelGraphic> Take(int k) {
    std::unique_lock lock(fMutex);
    fChanged.wait(lock, [&] { return fSlots[std::size_t(k)].done; });
    // Taking k frees room in the window. Calls must come in ascending order from 0, for a Take
    // beyond the window would wait on a cell no worker may claim.
    fTaken = k + 1;
    fChanged.notify_all();
    // The slot is left empty after the move, so a second Take of the same k returns null.
    return std::move(fSlots[std::size_t(k)].cell);
  }

 private:
  struct TSlot {
    std::unique_ptr<TPixelGraphic> cell;
    bool done = false;
  };

  void Work() {
    for (;;) {
      int k;
      {
        std::unique_lock lock(fMutex);
        // Keep at most fAhead cells waiting: cells of large sizes are big.
        fChanged.wait(lock, [&] { return fStop || fNext - fTaken < fAhead; });
        if (fStop || fNext >= int(fFiles.size())) return;
        k = fNext++;
      }
      std::unique_ptr<TPixelGraphic> cell;
      try {
        // Passing the stop flag lets Stop cut short a load that is already running.
        cell = MakeSheetCell(fOptions, fFiles[std::size_t(k)], &fStop);
      } catch (...) {
        // A failed cell is still marked done below, so Take receives null instead of waiting
        // forever.
        cell.reset();
      }
      std::lock_guard lock(fMutex);
      fSlots[std::size_t(k)].cell = std::move(cell);
      fSlots[std::size_t(k)].done = true;
      fChanged.notify_all();
    }
  }

  const TSheetOptions& fOptions;
  const std::vector<std::string>& fFiles;
  std::vector<TSlot> fSlots;
  const int fAhead;
  std::mutex fMutex;
  std::condition_variable fChanged;
  int fNext = 0, fTaken = 0;
  std::atomic<bool> fStop{false};
  std::vector<std::thread> fThreads;
};

}  // namespace

std::unique_ptr<TPixelGraphic> MakeSheetCell(const TSheetOptions& options, const std::string& path,
                                             const std::atomic<bool>* stop) {
  TPixelGraphic picture;
  picture.ReadWarningAction = pgwaIgnore;
  const TThumbSource source = LoadThumbnailSource(path, TThumbRule::Sheet, options.grid.size, picture, stop);
  const TThumbSize size = SheetPictureSize(source.fileWidth, source.fileHeight, options.grid.size);
  auto cell = std::make_unique<TPixelGraphic>();
  ScalePicture(picture, size.width, size.height, *cell);
  // Sharpening comes before the frame and the bevel, so those are drawn unsharpened.
  if (options.autoSharpen) {
    TConvFilter sharpen;
    sharpen.SetupSharpen(dsTent, false, 0.75L, options.sharpenFactor);
    TPixelGraphic copy;
    copy.Assign(cell.get());
    cell->ApplyFilter(sharpen, copy);
  }
  if (options.border) DrawPictureBorder(*cell, options.borderColor);
  if (options.bevel) Bevel3D(*cell, kSheetBevelRings);
  return cell;
}

TSheetLayout MeasureSheet(const TSheetOptions& options, int count, TSheetTextDrawer& text) {
  // A line is 1.4 times the height of its text.
  const auto lineHeight = [&](const TSheetFont& font) { return int(1.4 * text.TextHeight(font)); };
  return SheetLayout(options.grid, count, options.title ? lineHeight(options.titleFont) : 0,
                     options.footer ? lineHeight(options.footerFont) : 0);
}

std::unique_ptr<TPixelGraphic> RenderSheet(const TSheetOptions& options, const std::vector<std::string>& files,
                                           TSheetEvents& events, int threads) {
  TSheetTextDrawer text;
  const TSheetLayout layout = MeasureSheet(options, int(files.size()), text);
  // The check comes before the sheet is allocated, so an oversized request fails without reserving
  // its memory.
  const std::string problem = SheetSizeProblem(layout, MaxImageBytes);
  if (!problem.empty()) throw ESheetTooLarge(problem);

  auto sheet = std::make_unique<TPixelGraphic>();
  sheet->StretchMode = smPrecise;
  sheet->BeginUpdate();
  sheet->SetBackGroundColor(options.background);
  sheet->SetSize(int(layout.width), int(layout.height), cr24Bit);
  // A background picture that cannot be read leaves the sheet in its plain
  // colour, not in the black of fresh memory.
  if (!options.useBackgroundImage || !TileBackground(*sheet, options.backgroundImage)) {
    sheet->Clear();
    if (options.useBackgroundImage) events.BackgroundFailed(options.backgroundImage);
  }
  events.SheetSized(layout);

  const int n = int(files.size());
  const TSheetFont nameFont{"Arial", 8, options.textColor};
  {
    // Threads are clamped to 1..n, with 1 for an empty list: 8 threads for 3 files make 3.
    TCellQueue cells(options, files, std::clamp(threads, 1, std::max(1, n)));
    for (int k = 0; k < n; ++k) {
      // Returning here destroys the queue, which stops and joins its workers, and drops the
      // half-drawn sheet.
      if (events.Stopped()) return nullptr;
      events.Processing(k, n);
      std::unique_ptr<TPixelGraphic> cell = cells.Take(k);
      if (!cell) {
        events.LoadFailed(files[std::size_t(k)]);
        // A failed entry gets neither shadow nor name, so its cell shows only the background.
        continue;
      }
      const int w = cell->Width(), h = cell->Height();
      // The picture sits centred on the bottom of its cell, so pictures of different shapes line
      // up along each row's base.
      const TSheetPoint at = layout.PicturePlace(k, w, h);
      if (options.shadow) DrawDropShadow(*sheet, at.x, at.y, w, h);
      sheet->CopyRect(at.x, at.y, *cell, 0, 0, w, h);
      if (options.fileNames) {
        const std::string name = FileNameOf(files[std::size_t(k)]);
        const TSheetTextPlace p = layout.NamePlace(k, text.TextWidth(nameFont, name));
        text.Draw(*sheet, nameFont, p.x, p.y, name, p.clipLeft, p.clipTop, p.clipRight, p.clipBottom);
      }
    }
  }
  const auto line = [&](const TSheetFont& font, const std::string& words, int top) {
    bool tooLong = false;
    const int left = layout.LineLeft(text.TextWidth(font, words), tooLong);
    // Lines are clipped only by the sheet; a line wider than the sheet is replaced by the marker
    // at x 0.
    text.Draw(*sheet, font, left, top, tooLong ? std::string("Text Too Long") : words);
  };
  if (options.title) line(options.titleFont, options.titleText, layout.TitleTop());
  if (options.footer) line(options.footerFont, options.footerText, layout.FooterTop());
  sheet->EndUpdate();
  return sheet;
}
