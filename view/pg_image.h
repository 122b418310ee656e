// TPGImage: the scrollable image view. It owns the image it shows, sizes and
// places its picture box by the stretch rule, zoom and centring, paints the
// image (tiled and mirrored on request) and, when the screen cannot show the
// image's colours or a resampled display is asked for, paints a display copy
// built by a worker thread. A left-button drag on the picture pans it or
// draws, moves and resizes a selection shown as a frame of marching stripes,
// as the action mode says.
#pragma once

#include <QColor>
#include <QCursor>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>

#include "engine/pixel_graphic.h"
#include "view/paint_thread.h"
#include "view/pic_box.h"
#include "view/selection_ants.h"
#include "view/selection_rules.h"
#include "view/view_types.h"

class TPGImage : public QScrollArea {
  Q_OBJECT
 public:
  explicit TPGImage(QWidget* parent = nullptr);
  ~TPGImage() override;

  // ---- the image
  // Loads a file (only regular files are opened). On failure the view is
  // empty, FileName is empty and the engine's exception goes to the caller.
  void LoadFromFile(const QString& fileName);
  // Loads a file in place of the held image only when it reads: on failure
  // the view keeps its image and FileName, and the engine's exception goes
  // to the caller (the editor keeps the picture being edited).
  void LoadFromFileOrKeep(const QString& fileName);
  // Saves the held image; raises EPGEmpty when there is none.
  virtual void SaveToFile(const QString& fileName);
  // Shows a copy of `source` (null: becomes empty).
  void AssignPixelGraphic(const TPixelGraphic* source);
  // Shows `graphic` and owns it (null: becomes empty).
  void SetPixelGraphic(std::unique_ptr<TPixelGraphic> graphic);
  // The held image for editing in place, after stopping the paint worker.
  // Call PixelGraphicChanged (or let the image notify) afterwards.
  TPixelGraphic* GetPixelGraphic();
  // The held image, leaving the paint worker alone.
  const TPixelGraphic* PeekPixelGraphic() const { return fHeld.get(); }
  // A copy the caller owns (null when empty), after stopping the paint worker.
  std::unique_ptr<TPixelGraphic> CopyPixelGraphic();
  // Puts `next` in place of the held picture and hands the held one back
  // uncopied (the editor keeps it as its undo state).
  std::shared_ptr<TPixelGraphic> ExchangePixelGraphic(std::shared_ptr<TPixelGraphic> next);
  bool IsEmpty() const { return !fHeld || fHeld->Empty(); }
  // Size of the held image as of the last PixelGraphicChanged.
  int PixelGraphicWidth() const { return fPGWidth; }
  int PixelGraphicHeight() const { return fPGHeight; }
  // Re-reads the image size and shows it again.
  void PixelGraphicChanged();
  const QString& FileName() const { return fFileName; }
  void SetFileName(const QString& name) { LoadFromFile(name); }

  // ---- picture box and coordinates
  TPicBox* PicBox() const { return fPicBox; }
  // The box in layout coordinates (before scrolling).
  QRect PicBoxRect() const { return QRect(fBoxLeft, fBoxTop, fBoxWidth, fBoxHeight); }
  int PicBoxToPixelGraphicX(int x) const;
  int PicBoxToPixelGraphicY(int y) const;
  int PixelGraphicToPicBoxX(int x) const;
  int PixelGraphicToPicBoxY(int y) const;
  QColor PicBoxColor() const { return fPicBox->Color(); }
  void SetPicBoxColor(const QColor& c) { fPicBox->SetColor(c); }

  // Places the control and arranges the picture box at once.
  void SetBounds(int left, int top, int width, int height);
  void Arrange(bool force);
  Extended EffectiveZoom() const { return fEffectiveZoom; }
  int BorderSize() const { return frameWidth(); }
  int HorzScrollBarHeight() const;
  int VertScrollBarWidth() const;

  // ---- properties (setters do nothing when the value is unchanged)
  bool Allow24BitStretch() const { return fAllow24BitStretch; }
  void SetAllow24BitStretch(bool v);
  bool AutoSize() const { return fAutoSize; }
  void SetAutoSize(bool v);  // shows again even when unchanged
  int AutoSizeMaxWidth() const { return fAutoSizeMaxWidth; }
  void SetAutoSizeMaxWidth(int v);
  int AutoSizeMaxHeight() const { return fAutoSizeMaxHeight; }
  void SetAutoSizeMaxHeight(int v);
  int AutoSizeMinWidth() const { return fAutoSizeMinWidth; }
  void SetAutoSizeMinWidth(int v);
  int AutoSizeMinHeight() const { return fAutoSizeMinHeight; }
  void SetAutoSizeMinHeight(int v);
  TRGB BackGroundColor() const { return fBackGroundColor; }
  void SetBackGroundColor(TRGB v) { fBackGroundColor = v; }
  bool Center() const { return fCenter; }
  void SetCenter(bool v);
  bool Dither() const { return fDither; }
  void SetDither(bool v);
  std::uint8_t DitherErrorLimit() const { return fDitherErrorLimit; }
  void SetDitherErrorLimit(std::uint8_t v);
  bool DitherErrorLimitAuto() const { return fDitherErrorLimitAuto; }
  void SetDitherErrorLimitAuto(bool v);
  bool DitherErrorLimitSoft() const { return fDitherErrorLimitSoft; }
  void SetDitherErrorLimitSoft(bool v);
  bool FlipHorizontal() const { return fFlipHorizontal; }
  void SetFlipHorizontal(bool v);
  bool FlipVertical() const { return fFlipVertical; }
  void SetFlipVertical(bool v);
  bool KeepOldPaintPixelGraphic() const { return fKeepOldPaintPixelGraphic; }
  void SetKeepOldPaintPixelGraphic(bool v) { fKeepOldPaintPixelGraphic = v; }
  TPalette8BitSys24BitGraphic Palette8BitSys24BitGraphic() const { return fPalette8BitSys24BitGraphic; }
  void SetPalette8BitSys24BitGraphic(TPalette8BitSys24BitGraphic v);
  TPalette8BitSys8BitGraphic Palette8BitSys8BitGraphic() const { return fPalette8BitSys8BitGraphic; }
  void SetPalette8BitSys8BitGraphic(TPalette8BitSys8BitGraphic v);
  QColor PicBoxFrameColor() const { return fPicBoxFrameColor; }
  void SetPicBoxFrameColor(const QColor& c) { fPicBoxFrameColor = c; }
  bool Progress5Clocks() const { return fProgress5Clocks; }
  void SetProgress5Clocks(bool v) { fProgress5Clocks = v; }
  QColor ProgressClockBkColor() const { return fProgressClockBkColor; }
  void SetProgressClockBkColor(const QColor& c) { fProgressClockBkColor = c; }
  QColor ProgressClockLineColor() const { return fProgressClockLineColor; }
  void SetProgressClockLineColor(const QColor& c) { fProgressClockLineColor = c; }
  bool ProgressClockVisible() const { return fProgressClockVisible; }
  void SetProgressClockVisible(bool v) { fProgressClockVisible = v; }
  bool RGBWeighting() const { return fRGBWeighting; }
  void SetRGBWeighting(bool v);
  bool RearrangeAlways() const { return fRearrangeAlways; }
  void SetRearrangeAlways(bool v) { fRearrangeAlways = v; }
  bool ReduceOnLoad() const { return fReduceOnLoad; }
  void SetReduceOnLoad(bool v) { fReduceOnLoad = v; }
  bool ShowHourGlass() const { return fShowHourGlass; }
  void SetShowHourGlass(bool v) { fShowHourGlass = v; }
  TStretch Stretch() const { return fStretch; }
  void SetStretch(TStretch v);
  TStretchMode StretchMode() const { return fStretchMode; }
  void SetStretchMode(TStretchMode v);
  TTiling Tiling() const { return fTiling; }
  void SetTiling(TTiling v);
  bool UseThread() const { return fUseThread; }
  void SetUseThread(bool v);
  TPGWarningAction ReadWarningAction() const { return fReadWarningAction; }
  void SetReadWarningAction(TPGWarningAction v) { fReadWarningAction = v; }
  TPGWarningAction SaveColorResWarningAction() const { return fSaveColorResWarningAction; }
  void SetSaveColorResWarningAction(TPGWarningAction v) { fSaveColorResWarningAction = v; }
  Extended ZoomFactor() const { return fZoomFactor; }
  void SetZoomFactor(Extended v);

  // Bits per pixel of the screen the copy is made for; 0 (the default) asks
  // the screen. Setting it acts as a display change.
  int ScreenDepth() const;
  void SetScreenDepth(int depth);

  // ---- painting pipeline
  // Whether a display copy is drawn instead of the image; may start a build.
  bool PreparePaintPixelGraphic();
  const TPixelGraphic* PaintPixelGraphic() const { return fPaintCopy.get(); }
  bool PaintPixelGraphicStale() const { return fPaintStale; }
  // The worker (or placeholder) of the latest build.
  const TCreatePaintPGThread* PaintThread() const { return fPaintThread.get(); }
  std::uint64_t PaintRunId() const { return fRunId; }
  int ProgressStep() const { return fStepNumber; }
  int ProgressStepCount() const { return fStepCount; }
  int ProgressPercent() const { return fPercent; }

  // ---- selection and mouse actions
  TActionMode ActionMode() const { return fActionMode; }
  void SetActionMode(TActionMode v);
  TDragState DragState() const { return fDragState; }
  bool Selection() const { return fSelection; }
  void SetSelection(bool v);
  QColor SelectionColor1() const { return fSelectionColor1; }
  void SetSelectionColor1(const QColor& c);
  QColor SelectionColor2() const { return fSelectionColor2; }
  void SetSelectionColor2(const QColor& c);
  int SelectionLeft() const { return fSelectionLeft; }
  void SetSelectionLeft(int v) { SetSelectionBounds(v, fSelectionTop, fSelectionWidth, fSelectionHeight); }
  int SelectionTop() const { return fSelectionTop; }
  void SetSelectionTop(int v) { SetSelectionBounds(fSelectionLeft, v, fSelectionWidth, fSelectionHeight); }
  int SelectionWidth() const { return fSelectionWidth; }
  void SetSelectionWidth(int v) { SetSelectionBounds(fSelectionLeft, fSelectionTop, v, fSelectionHeight); }
  int SelectionHeight() const { return fSelectionHeight; }
  void SetSelectionHeight(int v) { SetSelectionBounds(fSelectionLeft, fSelectionTop, fSelectionWidth, v); }
  // Sets all four bounds at once (image pixels, not limited to the image).
  void SetSelectionBounds(int left, int top, int width, int height);
  // The selection in image pixels as (left, top, width, height).
  QRect SelectionRect() const { return QRect(fSelectionLeft, fSelectionTop, fSelectionWidth, fSelectionHeight); }
  // The selection in picture-box pixels (right and bottom exclusive).
  QRect SelectionFrame() const;
  int AntsPhase() const { return fAntsPhase; }
  // The frame animation runs exactly while a selection is shown, the drag
  // auto-scroll exactly during a selection drag.
  bool AntsRunning() const { return fAntsTimer != nullptr; }
  bool DragTimerRunning() const { return fDragTimer != nullptr; }
  // The picture box's own cursor, shown where no action applies.
  QCursor PicBoxCursor() const { return fPicBoxCursor; }
  void SetPicBoxCursor(const QCursor& c) { fPicBoxCursor = c; }
  // The picture is larger than the client area along an axis whose scroll bar shows.
  bool Overflows() const;
  // One tick of each animation timer (the timers call these every 50 ms).
  void AntsTick();
  void DragTick();

 signals:
  void OnNewAutoSize(int width, int height);
  void OnPainting();
  void OnPaint();
  void OnPixelGraphicChange();
  void OnPixelGraphicProgressStart(TPixelGraphic* sender);
  void OnPixelGraphicProgress(TPixelGraphic* sender, int step, int max, bool& abort);
  void OnPixelGraphicProgressEnd(TPixelGraphic* sender);
  void OnZoomFactorChange();
  // Any change of Selection or of the selection bounds.
  void OnSelectionChange();
  // The end of a drag that drew, moved or resized the selection.
  void OnSelectionMade();
  // The cursor for the margins around the picture, and for the picture; a
  // handler may replace it (connect directly).
  void OnSetCursor(QCursor& cursor);
  void PicBoxOnSetCursor(QCursor& cursor);

 public slots:
  // Delivery of a finished copy and of build progress (queued from the worker).
  void PaintCopyReady(quint64 runId, TPixelGraphicPtr copy);
  void PaintProgress(quint64 runId, int step, int percent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void StopPaintThread();
  void ReleaseHeld();
  void TakeHeld(std::shared_ptr<TPixelGraphic> graphic);
  void RouteEvents(TPixelGraphic& graphic);
  void StartBuild(bool resample);
  void PaintView(QPainter& painter, const QRect& exposed);
  void UpdateScrollBars();
  void PlacePicBox();
  void ReShowIf(bool condition) {
    if (condition) PixelGraphicChanged();
  }
  // Mouse and selection (mouse_actions.cpp, selection_view.cpp).
  void PicBoxMouseDown(QMouseEvent* event);
  void PicBoxMouseMove(QMouseEvent* event);
  void PicBoxMouseUp(QMouseEvent* event);
  void DragTo(const QPoint& boxPos);
  void Pan(const QPoint& boxPos);
  TPointerInput PointerAt(const QPoint& boxPos) const;
  void UpdatePicBoxCursor(const QPoint& boxPos);
  void PaintSelection(QPainter& painter);
  int SelectionMargin() const { return fActionMode == amMoveResizeCreateSelection ? 8 : 1; }

  TPicBox* fPicBox;
  std::shared_ptr<TPixelGraphic> fHeld;
  std::shared_ptr<TPixelGraphic> fPaintCopy;
  std::unique_ptr<TCreatePaintPGThread> fPaintThread;
  std::uint64_t fRunId = 0;
  bool fPaintStale = true;
  int fCopyWidth = 0, fCopyHeight = 0;
  int fStepNumber = 1, fStepCount = 1, fPercent = 0;

  QString fFileName;
  // A new image read from `fileName` with the view's warning actions and
  // background, its progress routed to the view.
  std::shared_ptr<TPixelGraphic> ReadFile(const QString& fileName);
  int fPGWidth = 0, fPGHeight = 0;
  int fBoxLeft = 0, fBoxTop = 0, fBoxWidth = 0, fBoxHeight = 0;
  bool fArranging = false;
  int fScreenDepth = 0;

  bool fAllow24BitStretch = false;
  bool fAutoSize = false;
  int fAutoSizeMaxHeight = 2147483647, fAutoSizeMaxWidth = 2147483647;
  int fAutoSizeMinHeight = 0, fAutoSizeMinWidth = 0;
  TRGB fBackGroundColor = 0;
  bool fCenter = false;
  bool fDither = true;
  std::uint8_t fDitherErrorLimit = 32;
  bool fDitherErrorLimitAuto = true, fDitherErrorLimitSoft = true;
  bool fFlipHorizontal = false, fFlipVertical = false;
  bool fKeepOldPaintPixelGraphic = false;
  TPalette8BitSys24BitGraphic fPalette8BitSys24BitGraphic = pOptimized252Sys16;
  TPalette8BitSys8BitGraphic fPalette8BitSys8BitGraphic = pOptimized252Sys16;
  QColor fPicBoxFrameColor;
  bool fProgress5Clocks = true;
  QColor fProgressClockBkColor, fProgressClockLineColor;
  bool fProgressClockVisible = true;
  bool fRGBWeighting = true;
  bool fRearrangeAlways = false;
  bool fReduceOnLoad = false;
  bool fShowHourGlass = true;
  TStretch fStretch = sNeverKAR;
  TStretchMode fStretchMode = smFast;
  TTiling fTiling = tNone;
  bool fUseThread = true;
  TPGWarningAction fReadWarningAction = pgwaOKCancelBox;
  TPGWarningAction fSaveColorResWarningAction = pgwaOKCancelBox;
  Extended fZoomFactor = 1.0L;
  Extended fEffectiveZoom = 1.0L;

  TActionMode fActionMode = amMoveImage;
  TDragState fDragState = mdNone;
  QPoint fDragStart;   // picture-box pixels of the press (pan)
  QPoint fGrab;        // image-pixel offset of the press from the dragged edges
  QPoint fAnchor;      // image pixel where a new selection started
  QPoint fLastMouse;   // last mouse position in viewport pixels (auto-scroll)
  bool fSelection = false;
  int fSelectionLeft = 0, fSelectionTop = 0, fSelectionWidth = 1, fSelectionHeight = 1;
  QColor fSelectionColor1{255, 255, 255};
  QColor fSelectionColor2{255, 0, 0};
  int fAntsPhase = 0;
  TSelectionPatterns fPatterns;
  std::unique_ptr<QTimer> fAntsTimer, fDragTimer;
  QCursor fPicBoxCursor;
};
