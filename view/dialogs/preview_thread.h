// TCreateOpenSaveDialogPaintPGThread: reads what the engine knows about the
// file selected in a file dialog and makes its preview, off the GUI thread.
#pragma once

#include <string>

#include "view/dialogs/preview_rules.h"
#include "view/paint_thread.h"

class TCreateOpenSaveDialogPaintPGThread : public TViewWorkerThread {
  Q_OBJECT
 public:
  explicit TCreateOpenSaveDialogPaintPGThread(std::uint64_t runId, QObject* parent = nullptr);
  ~TCreateOpenSaveDialogPaintPGThread() override;

  std::string FileName;            // local path
  int BoxWidth = 1, BoxHeight = 1;  // the preview is made to fit this box
  TStretchMode StretchMode = smPrecise;
  TPaletteIdent Palette8BitSys24BitGraphic = pOptimized252Sys16;
  TPaletteIdent Palette8BitSys8BitGraphic = pOptimized252Sys16;
  int ScreenDepth = 24;  // bits per pixel of the display

  // Reports the file's information (InfoReady), then, when the engine knows
  // the file, loads it quickly, reduces it to the box and, for a display of
  // 8 bits or fewer, to the display's colours (PreviewReady). A terminated or
  // failed run reports nothing more; a file that is not a regular file
  // counts as unknown.
  void Build() override;

 signals:
  void InfoReady(quint64 runId, TPreviewFileInfo info);
  void PreviewReady(quint64 runId, TPixelGraphicPtr preview);
};
