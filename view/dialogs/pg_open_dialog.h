// TPGOpenDialog: the file dialog for opening pictures. Beside the file list
// it shows a preview of the selected file, made by a worker thread 150 ms
// after the selection stops changing, and what the engine knows about the
// file. Its type filter comes from the engine's reader list at every
// execution unless UseDefaultFilter is off.
#pragma once

#include <QColor>
#include <QFileDialog>
#include <QTimer>
#include <memory>

#include "view/dialogs/preview_pane.h"
#include "view/dialogs/preview_rules.h"
#include "view/dialogs/preview_thread.h"

class TPGOpenDialog : public QFileDialog {
  Q_OBJECT
 public:
  explicit TPGOpenDialog(QWidget* parent = nullptr);
  ~TPGOpenDialog() override;

  // Runs the dialog; true when the user confirmed a name.
  virtual bool Execute();

  // The chosen name (the first of several); before Execute, the name to start with.
  QString FileName() const { return fFileName; }
  void SetFileName(const QString& name) { fFileName = name; }
  QStringList Files() const { return fFiles; }
  QString InitialDir() const { return fInitialDir; }
  void SetInitialDir(const QString& dir) { fInitialDir = dir; }
  // The type filter in the engine's form ("text|patterns|..."), and the
  // chosen entry counted from 1.
  QString Filter() const { return fFilter; }
  void SetFilter(const QString& filter) { fFilter = filter; }
  int FilterIndex() const { return fFilterIndex; }
  void SetFilterIndex(int index) { fFilterIndex = index; }

  bool UseDefaultFilter() const { return fUseDefaultFilter; }
  void SetUseDefaultFilter(bool v) { fUseDefaultFilter = v; }
  TStretchMode StretchMode() const { return fStretchMode; }
  void SetStretchMode(TStretchMode v) { fStretchMode = v; }
  QColor ProgressClockBkColor() const { return fProgressClockBkColor; }
  void SetProgressClockBkColor(const QColor& c) { fProgressClockBkColor = c; }
  QColor ProgressClockLineColor() const { return fProgressClockLineColor; }
  void SetProgressClockLineColor(const QColor& c) { fProgressClockLineColor = c; }
  bool ProgressClockVisible() const { return fProgressClockVisible; }
  void SetProgressClockVisible(bool v) { fProgressClockVisible = v; }
  TPaletteIdent Palette8BitSys24BitGraphic() const { return fPalette8BitSys24BitGraphic; }
  void SetPalette8BitSys24BitGraphic(TPaletteIdent v) { fPalette8BitSys24BitGraphic = v; }
  TPaletteIdent Palette8BitSys8BitGraphic() const { return fPalette8BitSys8BitGraphic; }
  void SetPalette8BitSys8BitGraphic(TPaletteIdent v) { fPalette8BitSys8BitGraphic = v; }
  bool ShowInfo() const { return fShowInfo; }
  void SetShowInfo(bool v);
  // Bits per pixel of the display the preview is made for; 0 (the default) asks the screen.
  int ScreenDepth() const;
  void SetScreenDepth(int depth) { fScreenDepth = depth; }

  // ---- the preview as it stands
  TPreviewPane* PreviewPane() const { return fPreviewPane; }
  TInfoPane* InfoPane() const { return fInfoPane; }
  const TPixelGraphic* PreviewImage() const { return fPreviewPane->Preview(); }
  const TPreviewFileInfo& Information() const { return fInfo; }
  // The 150 ms pause after a selection change is running.
  bool PreviewPending() const { return fDelay.isActive(); }
  // The worker of the latest preview (an idle placeholder before the first).
  const TCreateOpenSaveDialogPaintPGThread* PreviewThread() const { return fThread.get(); }
  std::uint64_t PreviewRunId() const { return fRunId; }

 public slots:
  // Starts the preview of the current file (the pause after a selection
  // change ends here): the previous worker is stopped and waited for first.
  void StartPreview();
  // Deliveries from the worker (queued); those of a superseded run are dropped.
  void PreviewInfoReady(quint64 runId, TPreviewFileInfo info);
  void PreviewImageReady(quint64 runId, TPixelGraphicPtr preview);
  void PreviewProgress(quint64 runId, int step, int percent);

 protected:
  // Shows the dialog with the current filter, index and name; on confirmation
  // takes the chosen names and filter index.
  bool RunDialog();
  // The type chosen in the dialog, counted from 1 in Filter (0: none).
  int ChosenFilterIndex() const;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void SelectionChanged(const QString& path);
  // Stops the worker and waits for it; empties both panes.
  void StopPreview();
  void ClearPanes();
  void ShowInformation();

  TPreviewPane* fPreviewPane;
  TInfoPane* fInfoPane;
  QTimer fDelay;
  QString fCurrentPath;
  TPreviewFileInfo fInfo;
  std::unique_ptr<TCreateOpenSaveDialogPaintPGThread> fThread;
  std::uint64_t fRunId = 0;

  QString fFileName, fInitialDir, fFilter;
  QStringList fFiles;
  int fFilterIndex = 1;
  bool fUseDefaultFilter = true;
  TStretchMode fStretchMode = smPrecise;
  QColor fProgressClockBkColor, fProgressClockLineColor;
  bool fProgressClockVisible = true;
  TPaletteIdent fPalette8BitSys24BitGraphic = pOptimized252Sys16;
  TPaletteIdent fPalette8BitSys8BitGraphic = pOptimized252Sys16;
  bool fShowInfo = true;
  int fScreenDepth = 0;
};
