// TfrmAcquire: the image editor window, "Vistamo Image Editor". One picture in
// a TPGImage, whole-picture commands from its menus and toolbar, and one
// level of undo: each command that changes the picture first keeps a copy,
// and Undo hands that copy back.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "engine/pixel_graphic.h"

class QAction;
class QMimeData;
struct TColorRezChoice;
struct TScanRequest;
class QMenu;
class TBrowserLink;
class TPGImage;
class TStatusPanels;
class TPGOpenDialog;
class TPGSaveDialog;
class TRGBFilterDialog;
class TCMYFilterDialog;
class TYCbCrFilterDialog;
class THLSFilterDialog;
class THSVFilterDialog;
class TBCGFilterDialog;
class TGrayScaleFilterDialog;
class TNegativeFilterDialog;
class TPreviewFilterDialog;
class TConvFilterDialog;
class TSharpenFilterDialog;
class TDetailFilterDialog;
class TSmoothFilterDialog;
class TBlurFilterDialog;
class TContourFilterDialog;
class TfrmNewEFX;
class TfrmRedEyeReduction;
class TfrmBarrel;
class TfRotate;
class TfrmBorder;
class TfrmResize;
class TfrmColorRez;
class TfrmFileSaveOptions;
class TPGFilter;

class TfrmAcquire : public QMainWindow {
  Q_OBJECT
 public:
  // `browser` gives the folder the file dialogs start in (may be null).
  explicit TfrmAcquire(TBrowserLink* browser = nullptr, QWidget* parent = nullptr);
  ~TfrmAcquire() override;

  // The browser's "Edit with Vistamo...": after the question about unsaved
  // changes, loads the file at zoom 1, forgets the undo copy and shows the
  // window. A file that does not load leaves the picture and its undo copy
  // as they were.
  enum class TOpenResult { Opened, Unreadable, Declined };
  TOpenResult OpenFromBrowser(const QString& path);

  // Before the picture is replaced or dropped (another file, a scan, a
  // capture, closing, the end of the program): with unsaved changes asks
  // "Save changes?"; Yes saves them first (Save As), No goes on without.
  // False when the user cancelled or the save was not made: nothing may
  // replace the picture then.
  bool MayDiscardChanges();
  // The picture holds changes (or a scan or capture) not saved to a file.
  bool HasUnsavedChanges() const { return fModified; }

  TPGImage* PGImage1 = nullptr;
  TStatusPanels* SB1 = nullptr;
  QMenu *FileMenu, *EditMenu, *ImageMenu, *FiltersMenu, *HelpMenu;
  QAction *Open1, *SaveAs1, *SaveOptions1, *ExportGif1, *Select1, *Acquire1, *Print1, *Close1, *Undo1;
  QAction *tbAutoSize, *tbTile, *tbPointer, *tbZoom, *tbSelect, *tbRotateLeft, *tbRotateRight, *tbRedEye,
      *tbScreenCapture;

  // ---- commands (the menu items call these; each reports its own failure)
  void RotateBy(Extended angle);
  void FlipHorizontal();
  void FlipVertical();
  void Crop();
  void AddBorder(bool elliptic, int width, TRGB colour);
  void Bevel3D();
  void ChangeColorResolution(const TColorRezChoice& choice);
  void ResizeTo(int width, int height);
  void PointFilter(TPGFilter& filter, const QString& undoName);
  void ConvolutionFilter(TPGFilter& filter, const QString& undoName);
  void Distort(int effect);
  void PencilDrawing();
  void Posterize();
  void Undo();
  // Scans one page from the device of the request (no undo copy) in place
  // of the picture, without asking; a failure says "Unable to aquire image",
  // Cancel says nothing.
  void AcquireFrom(const TScanRequest& request);
  // Shows a grab of the whole screen (no undo copy), without asking.
  void ScreenCapture();
  // Zoom tool click at picture-box point (x, y).
  void ZoomClick(int x, int y, bool rightButton);
  // A drop of list items onto the picture.
  void DropListItems(const QMimeData* mime);

  // ---- the dialogs, made once and kept
  TRGBFilterDialog* RGBFilterDialog1;
  TCMYFilterDialog* CMYFilterDialog1;
  TYCbCrFilterDialog* YCbCrFilterDialog1;
  THLSFilterDialog* HLSFilterDialog1;
  THSVFilterDialog* HSVFilterDialog1;
  TBCGFilterDialog* BCGFilterDialog1;
  TGrayScaleFilterDialog* GrayScaleFilterDialog1;
  TNegativeFilterDialog* NegativeFilterDialog1;
  TSharpenFilterDialog* SharpenFilterDialog1;
  TDetailFilterDialog* DetailFilterDialog1;
  TSmoothFilterDialog* SmoothFilterDialog1;
  TBlurFilterDialog* BlurFilterDialog1;
  TContourFilterDialog* ContourFilterDialog1;
  TfRotate* fRotate;
  TfrmBorder* frmBorder;
  TfrmResize* frmResize;
  TfrmColorRez* frmColorRez;
  TfrmNewEFX* frmNewEFX;
  TfrmRedEyeReduction* frmRedEye;
  TfrmBarrel* frmBarrel;
  TfrmFileSaveOptions* frmFileSaveOptions;
  TPGOpenDialog* PGOpenDialog1;
  TPGSaveDialog* PGSaveDialog1;

  bool HasUndo() const { return fUndo != nullptr; }

 signals:
  // The help topic of a menu entry or of a dialog's Help button.
  void HelpRequested(int topic);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void MakeMenus();
  void MakeToolBar();
  void PictureChanged();
  void TakeSnapshot(const QString& undoName);
  void Replace(const QString& undoName, std::unique_ptr<TPixelGraphic> result);
  void KeepForUndo(const QString& undoName, std::shared_ptr<TPixelGraphic> before);
  void ResetUndo();
  // Runs a command; a failure ends in the engine's message.
  void Guarded(const std::function<void()>& command);
  // The held picture, or null when the view is empty.
  TPixelGraphic* Held();
  void ShowNew(std::unique_ptr<TPixelGraphic> graphic);

  void OpenClick();
  void SaveAsClick();
  // Save As on the picture; true once it is written.
  bool SavePicture();
  void AcquireClick();
  void ScreenCaptureClick();
  void SaveOptionsClick();
  void ExportGifClick();
  void PrintClick();
  void ArbitraryClick();
  void BorderClick();
  void ColorResolutionClick();
  void ResizeClick();
  void RadialClick();
  void PointFilterClick(TPreviewFilterDialog* dialog, const QString& undoName);
  void ConvolutionClick(TConvFilterDialog* dialog, const QString& undoName);
  void EffectDialogClick(int number);
  void RedEyeClick();
  void AutoSizeClick();
  void ZoomToolClick();
  void SelectToolClick();
  void PointerClick();

  TBrowserLink* fBrowser;
  std::shared_ptr<TPixelGraphic> fUndo;
  QString fUndoName;
  // Unsaved work in the picture, and what that was when the undo copy was taken.
  bool fModified = false;
  bool fUndoModified = false;
  qint64 fLastGaugeTime = 0;
};
