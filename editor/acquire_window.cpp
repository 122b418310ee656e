/*
 * Runs the editor's main window, which shows one picture in a TPGImage view and wires menus and a
 * toolbar to commands that change it, with a single undo step. Most commands run inside Guarded,
 * which turns thrown exceptions into error messages, and start from Held(). A command either edits
 * the picture in place after TakeSnapshot, or builds a new picture and swaps it in through
 * Replace; both paths reach KeepForUndo, which keeps the earlier picture and marks the window
 * modified. MayDiscardChanges is asked before opening, dropping, scanning, capturing or closing,
 * and may run the save dialog. The constructor reads the window geometry from settings and the
 * destructor writes it back.
 */
#include "editor/acquire_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>

#include "editor/editor_dialogs.h"
#include "editor/editor_rules.h"
#include "editor/file_save_options.h"
#include "editor/image_ops.h"
#include "editor/scan_acquire.h"
#include "editor/scan_settings.h"
#include "platform/screen_capture.h"
#include "engine/effects/effects.h"
#include "engine/formats/jpeg/jpeg.h"
#include "files/browser_link.h"
#include "files/list_drag.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"
#include "view/dialogs/dlg_barrel.h"
#include "view/dialogs/dlg_new_efx.h"
#include "view/dialogs/dlg_red_eye.h"
#include "view/dialogs/filter_conv_dialogs.h"
#include "view/dialogs/filter_point_dialogs.h"
#include "view/dialogs/gif_export.h"
#include "view/dialogs/pg_open_dialog.h"
#include "view/dialogs/pg_save_dialog.h"
#include "view/graphic_print.h"
#include "view/pg_image.h"

namespace {
// Panel indices in the order the constructor adds them to SB1: the size text, a narrow centred
// text panel, and the progress bar that takes that panel's place while a convolution filter runs.
constexpr int kSizePanel = 0;
constexpr int kGaugeTextPanel = 1;
constexpr int kGaugePanel = 2;
// Topic numbers carried by the HelpRequested signal from the Help menu; this window shows no help
// itself.
constexpr int kScanHelpTopic = 370;
constexpr int kEditHelpTopic = 380;
}  // namespace

// fBrowser may be null; every use below checks it first.
TfrmAcquire::TfrmAcquire(TBrowserLink* browser, QWidget* parent) : QMainWindow(parent), fBrowser(browser) {
  setWindowTitle(QStringLiteral("Vistamo Image Editor"));
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  PGImage1 = new TPGImage(this);
  PGImage1->SetPicBoxColor(palette().color(QPalette::Button));
  PGImage1->SetZoomFactor(1);
  setCentralWidget(PGImage1);
  // Drops and mouse presses on the picture box reach eventFilter, which handles zoom clicks and
  // file-list drops.
  PGImage1->PicBox()->setAcceptDrops(true);
  PGImage1->PicBox()->installEventFilter(this);
  // Every change to the view's picture runs PictureChanged, which keeps the menus and the size
  // panel in step with it.
  connect(PGImage1, &TPGImage::OnPixelGraphicChange, this, &TfrmAcquire::PictureChanged);

  SB1 = new TStatusPanels(this);
  SB1->AddTextPanel(120);
  SB1->AddTextPanel(4, Qt::AlignCenter);
  SB1->AddProgressPanel(150);
  // The gauge stays hidden until a convolution filter reports that it has started.
  SB1->Panel(kGaugePanel)->hide();
  setStatusBar(SB1);

  // The filter and tool dialogs are built once and kept for the window's life, so the starting
  // values below are set only here.
  RGBFilterDialog1 = new TRGBFilterDialog(this);
  CMYFilterDialog1 = new TCMYFilterDialog(this);
  YCbCrFilterDialog1 = new TYCbCrFilterDialog(this);
  HLSFilterDialog1 = new THLSFilterDialog(this);
  HSVFilterDialog1 = new THSVFilterDialog(this);
  BCGFilterDialog1 = new TBCGFilterDialog(this);
  BCGFilterDialog1->SetContrast(1);
  BCGFilterDialog1->SetGamma(1);
  GrayScaleFilterDialog1 = new TGrayScaleFilterDialog(this);
  NegativeFilterDialog1 = new TNegativeFilterDialog(this);
  SharpenFilterDialog1 = new TSharpenFilterDialog(this);
  SharpenFilterDialog1->SetStdDeviation(0.75L);
  DetailFilterDialog1 = new TDetailFilterDialog(this);
  DetailFilterDialog1->SetStdDeviation(0.75L);
  SmoothFilterDialog1 = new TSmoothFilterDialog(this);
  SmoothFilterDialog1->SetStdDeviation(1.3L);
  BlurFilterDialog1 = new TBlurFilterDialog(this);
  BlurFilterDialog1->SetRadius(2.5L);
  ContourFilterDialog1 = new TContourFilterDialog(this);
  ContourFilterDialog1->SetStdDeviation(1);
  fRotate = new TfRotate(this);
  frmBorder = new TfrmBorder(this);
  frmResize = new TfrmResize(this);
  frmColorRez = new TfrmColorRez(this);
  frmNewEFX = new TfrmNewEFX(this);
  frmRedEye = new TfrmRedEyeReduction(this);
  frmBarrel = new TfrmBarrel(this);
  connect(frmBarrel, &TfrmBarrel::HelpRequested, this, &TfrmAcquire::HelpRequested);
  frmFileSaveOptions = new TfrmFileSaveOptions(this);
  PGOpenDialog1 = new TPGOpenDialog(this);
  PGSaveDialog1 = new TPGSaveDialog(this);
  PGSaveDialog1->setWindowTitle(QStringLiteral("Vistamo Save File"));
  PGSaveDialog1->SetStretchMode(smFast);

  // PictureChanged runs last because it uses ImageMenu, FiltersMenu and tbTile, which exist only
  // after MakeMenus and MakeToolBar. With no picture it just disables the two menus.
  MakeMenus();
  MakeToolBar();
  PictureChanged();

  // These are the same four keys the destructor writes, so the window reopens where it was closed.
  const int left = ReadIntSetting(SettingsKey, QStringLiteral("AcquireLeft"), 50, -100000, 100000);
  const int top = ReadIntSetting(SettingsKey, QStringLiteral("AcquireTop"), 50, -100000, 100000);
  const int width = ReadIntSetting(SettingsKey, QStringLiteral("AcquireWidth"), 600, 100, 100000);
  const int height = ReadIntSetting(SettingsKey, QStringLiteral("AcquireHeight"), 400, 100, 100000);
  setGeometry(left, top, width, height);
}

// Stores the final geometry under the keys the constructor reads.
TfrmAcquire::~TfrmAcquire() {
  const QRect g = geometry();
  WriteSetting(SettingsKey, QStringLiteral("AcquireLeft"), QString::number(g.left()));
  WriteSetting(SettingsKey, QStringLiteral("AcquireTop"), QString::number(g.top()));
  WriteSetting(SettingsKey, QStringLiteral("AcquireWidth"), QString::number(g.width()));
  WriteSetting(SettingsKey, QStringLiteral("AcquireHeight"), QString::number(g.height()));
}

void TfrmAcquire::MakeMenus() {
  // Connects a menu action to a member function. The function pointer is captured by value, and
  // the call runs inside Guarded so that a throw becomes a message box and does not escape the
  // event loop.
  auto item = [this](QMenu* menu, const QString& caption, auto slot) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, slot] { Guarded([this, slot] { (this->*slot)(); }); });
    return a;
  };
  // Same as item, but for any closure; the Edit, Image and Filters menus use it for commands that
  // take arguments.
  auto run = [this](QMenu* menu, const QString& caption, std::function<void()> command) {
    QAction* a = menu->addAction(caption);
    connect(a, &QAction::triggered, this, [this, command] { Guarded(command); });
    return a;
  };
  FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
  Open1 = item(FileMenu, QStringLiteral("Open..."), &TfrmAcquire::OpenClick);
  SaveAs1 = item(FileMenu, QStringLiteral("Save As..."), &TfrmAcquire::SaveAsClick);
  SaveOptions1 = item(FileMenu, QStringLiteral("Save Options..."), &TfrmAcquire::SaveOptionsClick);
  ExportGif1 = item(FileMenu, QStringLiteral("Export as GIF89a"), &TfrmAcquire::ExportGifClick);
  FileMenu->addSeparator();
  // Select1 and Acquire1 are wired by hand so they can be enabled from ScannerAvailable. That
  // check runs once, when the menus are built.
  Select1 = FileMenu->addAction(QStringLiteral("Select..."));
  Acquire1 = FileMenu->addAction(QStringLiteral("Acquire..."));
  const bool scanning = ScannerAvailable();
  Select1->setEnabled(scanning);
  Acquire1->setEnabled(scanning);
  connect(Select1, &QAction::triggered, this, [this] { SelectScanDevice(this); });
  connect(Acquire1, &QAction::triggered, this, [this] { Guarded([this] { AcquireClick(); }); });
  FileMenu->addSeparator();
  Print1 = item(FileMenu, QStringLiteral("Print"), &TfrmAcquire::PrintClick);
  Close1 = FileMenu->addAction(QStringLiteral("Close"));
  // Close goes through QWidget::close, so closeEvent still asks about unsaved changes.
  connect(Close1, &QAction::triggered, this, &QWidget::close);

  EditMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
  Undo1 = run(EditMenu, QStringLiteral("Undo"), [this] { Undo(); });
  // Undo stays disabled until KeepForUndo has something to restore.
  Undo1->setEnabled(false);

  ImageMenu = menuBar()->addMenu(QStringLiteral("&Image"));
  QMenu* rotate = ImageMenu->addMenu(QStringLiteral("Rotate"));
  // Angles are clockwise degrees, so counter-clockwise 90 is passed as 270; the toolbar's Rotate
  // Left does the same.
  run(rotate, QStringLiteral("180 Degrees"), [this] { RotateBy(180); });
  run(rotate, QStringLiteral("90 Degrees CW"), [this] { RotateBy(90); });
  run(rotate, QStringLiteral("90 Degrees CCW"), [this] { RotateBy(270); });
  item(rotate, QStringLiteral("Arbitrary..."), &TfrmAcquire::ArbitraryClick);
  rotate->addSeparator();
  run(rotate, QStringLiteral("Flip Horizontal"), [this] { FlipHorizontal(); });
  run(rotate, QStringLiteral("Flip Vertical"), [this] { FlipVertical(); });
  run(ImageMenu, QStringLiteral("Crop"), [this] { Crop(); });
  item(ImageMenu, QStringLiteral("Add Border... (requires TrueColor)"), &TfrmAcquire::BorderClick);
  run(ImageMenu, QStringLiteral("3D Bevel  (requires TrueColor)"), [this] { Bevel3D(); });
  item(ImageMenu, QStringLiteral("Color Resolution..."), &TfrmAcquire::ColorResolutionClick);
  item(ImageMenu, QStringLiteral("Resize..."), &TfrmAcquire::ResizeClick);
  item(ImageMenu, QStringLiteral("Radial Adjustment (Barrel Distortion)..."), &TfrmAcquire::RadialClick);

  FiltersMenu = menuBar()->addMenu(QStringLiteral("F&ilters"));
  QMenu* colour = FiltersMenu->addMenu(QStringLiteral("Color"));
  // Each entry gives a menu caption, the dialog it opens and the undo name. The loop copies the
  // pointer and name into each closure, so the closures stay valid after this local array is gone.
  const std::pair<QString, std::pair<TPreviewFilterDialog*, QString>> points[] = {
      {QStringLiteral("RGB..."), {RGBFilterDialog1, QStringLiteral("RGB")}},
      {QStringLiteral("CMY..."), {CMYFilterDialog1, QStringLiteral("CMY")}},
      {QStringLiteral("YCbCr..."), {YCbCrFilterDialog1, QStringLiteral("YCbCr")}},
      {QStringLiteral("HSL..."), {HLSFilterDialog1, QStringLiteral("HSL")}},
      {QStringLiteral("HSV..."), {HSVFilterDialog1, QStringLiteral("HSV")}}};
  for (const auto& [caption, what] : points)
    run(colour, caption, [this, d = what.first, n = what.second] { PointFilterClick(d, n); });
  run(FiltersMenu, QStringLiteral("Brightness, Contrast, Gamma..."),
      [this] { PointFilterClick(BCGFilterDialog1, QStringLiteral("BCG")); });
  run(FiltersMenu, QStringLiteral("Convert To Greyscale..."),
      [this] { PointFilterClick(GrayScaleFilterDialog1, QStringLiteral("Greyscale")); });
  run(FiltersMenu, QStringLiteral("Negative..."),
      [this] { PointFilterClick(NegativeFilterDialog1, QStringLiteral("Negative")); });
  FiltersMenu->addSeparator();
  const std::pair<QString, std::pair<TConvFilterDialog*, QString>> convs[] = {
      {QStringLiteral("Sharpen..."), {SharpenFilterDialog1, QStringLiteral("Sharpen")}},
      {QStringLiteral("Detail..."), {DetailFilterDialog1, QStringLiteral("Detail")}},
      {QStringLiteral("Smooth..."), {SmoothFilterDialog1, QStringLiteral("Smooth")}},
      {QStringLiteral("Blur..."), {BlurFilterDialog1, QStringLiteral("Blur")}},
      {QStringLiteral("Contour..."), {ContourFilterDialog1, QStringLiteral("Contour")}}};
  for (const auto& [caption, what] : convs)
    run(FiltersMenu, caption, [this, d = what.first, n = what.second] { ConvolutionClick(d, n); });
  FiltersMenu->addSeparator();
  item(FiltersMenu, QStringLiteral("Red Eye Reduction..."), &TfrmAcquire::RedEyeClick);
  FiltersMenu->addSeparator();
  // Effect numbers 1, 2 and 3 match the name lookup in Distort: Fisheye, Swirl and Emboss.
  run(FiltersMenu, QStringLiteral("Emboss"), [this] { Distort(3); });
  run(FiltersMenu, QStringLiteral("Fisheye"), [this] { Distort(1); });
  run(FiltersMenu, QStringLiteral("Swirl"), [this] { Distort(2); });
  // These effects open the shared TfrmNewEFX dialog, configured by number in EffectDialogClick.
  run(FiltersMenu, QStringLiteral("Spray Paint"), [this] { EffectDialogClick(TfrmNewEFX::efSprayPaint); });
  run(FiltersMenu, QStringLiteral("B/W Noise"), [this] { EffectDialogClick(TfrmNewEFX::efMonoNoise); });
  run(FiltersMenu, QStringLiteral("Color Noise"), [this] { EffectDialogClick(TfrmNewEFX::efColorNoise); });
  run(FiltersMenu, QStringLiteral("Mosaic"), [this] { EffectDialogClick(TfrmNewEFX::efMosaic); });
  run(FiltersMenu, QStringLiteral("Pencil Drawing"), [this] { PencilDrawing(); });
  run(FiltersMenu, QStringLiteral("Posterize"), [this] { Posterize(); });

  HelpMenu = menuBar()->addMenu(QStringLiteral("&Help"));
  // Only the topic number is emitted; whoever is connected to HelpRequested decides how to show
  // it.
  connect(HelpMenu->addAction(QStringLiteral("Help on acquiring an image from a TWAIN device")), &QAction::triggered,
          this, [this] { emit HelpRequested(kScanHelpTopic); });
  connect(HelpMenu->addAction(QStringLiteral("Help on editing an image")), &QAction::triggered, this,
          [this] { emit HelpRequested(kEditHelpTopic); });
}

void TfrmAcquire::MakeToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Tools"));
  bar->setMovable(false);
  // Captures bar by reference. This is safe only because the lambda is used within this function.
  auto tool = [&](const QString& hint, bool checkable) {
    QAction* a = bar->addAction(hint);
    a->setToolTip(hint);
    a->setCheckable(checkable);
    return a;
  };
  tbAutoSize = tool(QStringLiteral("Auto Size"), true);
  tbTile = tool(QStringLiteral("Tile Image"), true);
  bar->addSeparator();
  tbPointer = tool(QStringLiteral("Pointer"), true);
  tbZoom = tool(QStringLiteral("Zoom In/Out"), true);
  tbSelect = tool(QStringLiteral("Select area for cropping"), true);
  // One of the three at most; pressing one releases the others.
  auto* group = new QActionGroup(this);
  // With ExclusiveOptional the pressed tool can be released, leaving none checked. ZoomToolClick
  // and SelectToolClick handle that case in their else branches.
  group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* a : {tbPointer, tbZoom, tbSelect}) group->addAction(a);
  bar->addSeparator();
  tbRotateLeft = tool(QStringLiteral("Rotate Left"), false);
  tbRotateRight = tool(QStringLiteral("Rotate Right"), false);
  bar->addSeparator();
  tbRedEye = tool(QStringLiteral("Red Eye Reduction"), false);
  bar->addSeparator();
  tbScreenCapture = tool(QStringLiteral("Screen Capture"), false);

  connect(tbAutoSize, &QAction::triggered, this, [this] { Guarded([this] { AutoSizeClick(); }); });
  // Tiling is set straight from the button state. PictureChanged clears it again whenever a new
  // picture arrives.
  connect(tbTile, &QAction::triggered, this, [this](bool on) { PGImage1->SetTiling(on ? tRepeat : tNone); });
  connect(tbPointer, &QAction::triggered, this, [this] { PointerClick(); });
  connect(tbZoom, &QAction::triggered, this, [this] { ZoomToolClick(); });
  connect(tbSelect, &QAction::triggered, this, [this] { SelectToolClick(); });
  // RotateBy and RedEyeClick are the only ones wrapped here or inside; the pointer, zoom and
  // select handlers only change view modes.
  connect(tbRotateLeft, &QAction::triggered, this, [this] { RotateBy(270); });
  connect(tbRotateRight, &QAction::triggered, this, [this] { RotateBy(90); });
  connect(tbRedEye, &QAction::triggered, this, [this] { Guarded([this] { RedEyeClick(); }); });
  // ScreenCapture catches std::exception itself, so this call is not wrapped in Guarded.
  connect(tbScreenCapture, &QAction::triggered, this, [this] { ScreenCaptureClick(); });
}

// bad_alloc is caught first because it also derives from std::exception and would otherwise get
// its less readable what() text. A throw of a type not derived from std::exception passes through.
void TfrmAcquire::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(QStringLiteral("Out of memory"), this);
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
  }
}

// Returns null when the view is empty, which makes every command below return at once. The picture
// stays owned by the view.
TPixelGraphic* TfrmAcquire::Held() { return PGImage1->IsEmpty() ? nullptr : PGImage1->GetPixelGraphic(); }

// Installs a picture without touching the undo slot or the modified flag.
void TfrmAcquire::ShowNew(std::unique_ptr<TPixelGraphic> graphic) { PGImage1->SetPixelGraphic(std::move(graphic)); }

// Runs from the constructor and from every picture change. With no picture the Image and Filters
// menus are disabled and the size panel keeps its last text.
void TfrmAcquire::PictureChanged() {
  const bool held = !PGImage1->IsEmpty();
  ImageMenu->setEnabled(held);
  FiltersMenu->setEnabled(held);
  if (!held) return;
  SB1->SetPanelText(kSizePanel, SizeText(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight()));
  // A new picture starts untiled, and the toolbar button is unchecked to match.
  PGImage1->SetTiling(tNone);
  tbTile->setChecked(false);
}

// Copies the whole picture before an in-place edit, because after the edit there is no other
// source for the old pixels.
void TfrmAcquire::TakeSnapshot(const QString& undoName) { KeepForUndo(undoName, PGImage1->CopyPixelGraphic()); }

// A command that makes a new picture hands the old one to the undo slot as it
// is: no copy of a picture that is about to be dropped anyway.
void TfrmAcquire::Replace(const QString& undoName, std::unique_ptr<TPixelGraphic> result) {
  KeepForUndo(undoName, PGImage1->ExchangePixelGraphic(std::move(result)));
}

// fUndoModified keeps the flag from before this edit so Undo can restore it. Example: an edit
// right after opening a file leaves fUndoModified false and sets fModified true; Undo then sets
// fModified back to false, and closing asks nothing.
void TfrmAcquire::KeepForUndo(const QString& undoName, std::shared_ptr<TPixelGraphic> before) {
  fUndoModified = fModified;
  fModified = true;
  // Only one level is kept, so any older undo picture is dropped here.
  fUndo = std::move(before);
  fUndoName = undoName;
  Undo1->setText(UndoCaption(undoName, true));
  Undo1->setEnabled(true);
}

// Called after a fresh load, and by Undo once the slot has been used.
void TfrmAcquire::ResetUndo() {
  fUndo.reset();
  fUndoName.clear();
  Undo1->setText(UndoCaption(QString(), false));
  Undo1->setEnabled(false);
}

// Swaps the stored picture back into the view. The displaced picture is not kept, so there is no
// redo.
void TfrmAcquire::Undo() {
  if (!fUndo) return;
  PGImage1->ExchangePixelGraphic(std::move(fUndo));
  PGImage1->update();
  fModified = fUndoModified;
  ResetUndo();
}

// Reports one of three outcomes to the browser. Declined means the user kept unsaved changes, and
// Unreadable means the load threw. Neither changes the zoom, the save name, the modified flag or
// the undo slot; only Opened resets all four.
TfrmAcquire::TOpenResult TfrmAcquire::OpenFromBrowser(const QString& path) {
  // The window comes up first, so the question and the message show over
  // the picture they are about.
  show();
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (!MayDiscardChanges()) return TOpenResult::Declined;
  try {
    PGImage1->LoadFromFileOrKeep(path);
  } catch (const std::exception&) {
    return TOpenResult::Unreadable;
  }
  PGImage1->SetZoomFactor(1);
  PGSaveDialog1->SetFileName(path);
  fModified = false;
  ResetUndo();
  return TOpenResult::Opened;
}

// Returns true when nothing would be lost: the picture is unmodified or the view is empty. Yes
// returns whatever SavePicture returns, so a cancelled save dialog or a failed write keeps the
// picture just as Cancel does. The final return covers a value outside the three cases.
bool TfrmAcquire::MayDiscardChanges() {
  if (!fModified || PGImage1->IsEmpty()) return true;
  // The question comes with the picture it is about.
  if (!isVisible()) show();
  if (isMinimized()) showNormal();
  raise();
  switch (AskYesNoCancel(QStringLiteral("Save changes?"), this)) {
    case TYesNoCancel::Yes: return SavePicture();
    case TYesNoCancel::No: return true;
    case TYesNoCancel::Cancel: return false;
  }
  return false;
}

void TfrmAcquire::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!PGImage1->IsEmpty())
    SB1->SetPanelText(kSizePanel, SizeText(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight()));
  // Restoring the window from its minimised state is no new start: the
  // quality the user chose stays.
  if (event->spontaneous()) return;
  // Each non-spontaneous show resets the JPEG quality and the save-options slider to 80 together,
  // so the two agree, and points both file dialogs at the browser's current folder.
  JPEGQuality = 80;
  frmFileSaveOptions->tbImageQuality->setValue(80);
  if (fBrowser) {
    PGOpenDialog1->SetInitialDir(fBrowser->CurrentFolder());
    PGSaveDialog1->SetInitialDir(fBrowser->CurrentFolder());
  }
}

// Ignoring the event keeps the window open when the user cancels or a save fails.
void TfrmAcquire::closeEvent(QCloseEvent* event) {
  if (!MayDiscardChanges()) {
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

// ---- File

void TfrmAcquire::OpenClick() {
  // The selection is cleared before the dialog, so a rectangle from the old picture never applies
  // to the new one.
  if (!MayDiscardChanges()) return;
  PGImage1->SetSelection(false);
  PGOpenDialog1->SetUseDefaultFilter(true);
  if (!PGOpenDialog1->Execute()) return;
  // A file that does not read leaves the picture (and its undo copy); the
  // engine's message says why.
  PGImage1->LoadFromFileOrKeep(PGOpenDialog1->FileName());
  PGImage1->SetZoomFactor(1);
  // The save dialog then offers the name the view reports for the loaded file.
  PGSaveDialog1->SetFileName(PGImage1->FileName());
  fModified = false;
}

// An empty view has nothing to write, so the save dialog is not shown.
void TfrmAcquire::SaveAsClick() {
  if (PGImage1->IsEmpty()) {
    ShowMessage(QStringLiteral("You can not save this type of file"), this);
    return;
  }
  SavePicture();
}

// Returns false on cancel or on a failed write so that MayDiscardChanges can keep the picture.
// Only a successful write clears fModified.
bool TfrmAcquire::SavePicture() {
  PGSaveDialog1->SetUseDefaultFilter(true);
  if (!PGSaveDialog1->Execute()) return false;
  try {
    PGImage1->SaveToFile(PGSaveDialog1->FileName());
  } catch (const std::bad_alloc&) {
    ShowErrorMessage(QStringLiteral("Out of memory"), this);
    return false;
  } catch (const std::exception& e) {
    ShowErrorMessage(QString::fromStdString(e.what()), this);
    return false;
  }
  fModified = false;
  return true;
}

void TfrmAcquire::SaveOptionsClick() { frmFileSaveOptions->Run(); }

// Warns about colour reduction before asking for a name; an empty name means the user cancelled.
// The browser list is refreshed only after a successful export, so the new file appears there.
void TfrmAcquire::ExportGifClick() {
  TPixelGraphic* held = Held();
  if (!held) return;
  if (GifNeedsReduction(*held))
    ShowMessage(QStringLiteral("GIF images can only have 256 colors. I will optimize the colors..."), this);
  const QString name = AskGifExportName(this, fBrowser ? fBrowser->CurrentFolder() : QString());
  if (name.isEmpty()) return;
  THourGlass busy;
  QString error;
  if (!ExportAsGif(*held, name, &error))
    ShowErrorMessage(error, this);
  else if (fBrowser)
    fBrowser->RefreshList();
}

void TfrmAcquire::PrintClick() {
  // Checks Empty on the peeked picture itself rather than going through Held.
  if (const TPixelGraphic* g = PGImage1->PeekPixelGraphic(); g && !g->Empty()) Print(*g, true, true, this);
}

// ---- Image

void TfrmAcquire::RotateBy(Extended angle) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    Replace(QStringLiteral("Rotate"), Rotated(*held, angle));
  });
}

// Mirrors in place, so the snapshot must come first. PixelGraphicChanged then tells the view,
// which repaints and runs PictureChanged.
void TfrmAcquire::FlipHorizontal() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    TakeSnapshot(QStringLiteral("Flip Horizontal"));
    held->MirrorHorizontal();
    PGImage1->PixelGraphicChanged();
  });
}

void TfrmAcquire::FlipVertical() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    TakeSnapshot(QStringLiteral("Flip Vertical"));
    held->MirrorVertical();
    PGImage1->PixelGraphicChanged();
  });
}

// Crop needs a selection. RequireImageFits checks the selected size at the picture's colour
// resolution before Cropped builds the new picture; anything either of them throws ends in
// Guarded's message.
void TfrmAcquire::Crop() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    if (!PGImage1->Selection()) {
      ShowMessage(QStringLiteral("You need to select an area first"), this);
      return;
    }
    const QRect s = PGImage1->SelectionRect();
    RequireImageFits(s.width(), s.height(), held->ColorResolution());
    auto cropped = Cropped(*held, s.left(), s.top(), s.width(), s.height());
    // The selection is cleared before the swap because its rectangle belongs to the larger
    // picture.
    PGImage1->SetSelection(false);
    Replace(QStringLiteral("Crop"), std::move(cropped));
  });
}

// Builds a new bordered picture and swaps it in through Replace.
void TfrmAcquire::AddBorder(bool elliptic, int width, TRGB colour) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    Replace(QStringLiteral("Border"), Bordered(*held, elliptic, width, colour));
  });
}

// Make3DBevel writes into a fresh picture, so the held one stays intact for the undo slot.
void TfrmAcquire::Bevel3D() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    auto result = std::make_unique<TPixelGraphic>();
    Make3DBevel(*held, *result);
    Replace(QStringLiteral("3D Bevel"), std::move(result));
  });
}

// Not wrapped in Guarded. ShowNew installs the result without a second undo step, because
// TakeSnapshot has already stored the original.
void TfrmAcquire::ChangeColorResolution(const TColorRezChoice& choice) {
  TPixelGraphic* held = Held();
  if (!held) return;
  THourGlass busy;
  TakeSnapshot(QStringLiteral("Color Resolution"));
  try {
    ShowNew(WithColorResolution(*held, choice));
  } catch (const std::exception&) {
    // A conversion that fails leaves the picture as it was, without a word.
  }
}

// ResizeRefusal returns the reason a size is refused, or an empty string. A refusal is shown as a
// plain message and nothing is built.
void TfrmAcquire::ResizeTo(int width, int height) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    if (const QString refusal = ResizeRefusal(width, height); !refusal.isEmpty()) {
      ShowMessage(refusal, this);
      return;
    }
    THourGlass busy;
    Replace(QStringLiteral("Resize"), Resized(*held, width, height));
  });
}

// ReadFloat reports a bad entry through error. ClockwiseAngle turns the angle and the direction
// button into the clockwise angle RotateBy expects.
void TfrmAcquire::ArbitraryClick() {
  if (fRotate->exec() != QDialog::Accepted) return;
  double a = 0;
  QString error;
  if (!ReadFloat(fRotate->eAngle->text(), &a, &error)) {
    ShowErrorMessage(error, this);
    return;
  }
  RotateBy(ClockwiseAngle(a, fRotate->rbCounterClockwise->isChecked()));
}

void TfrmAcquire::BorderClick() {
  if (frmBorder->exec() != QDialog::Accepted) return;
  int width = 0;
  QString error;
  // The border width must parse as an integer; otherwise the message comes from ReadInteger.
  if (!ReadInteger(frmBorder->eWidth->text(), &width, &error)) {
    ShowErrorMessage(error, this);
    return;
  }
  const QColor c = frmBorder->Color();
  AddBorder(frmBorder->rbEllipse->isChecked(), width, RGBOf(c.red(), c.green(), c.blue()));
}

void TfrmAcquire::ColorResolutionClick() {
  if (PGImage1->IsEmpty()) return;
  if (frmColorRez->exec() == QDialog::Accepted) ChangeColorResolution(frmColorRez->Choice());
}

// The dialog starts from the current size. The height is parsed only if the width parsed, so error
// always describes the first field that failed.
void TfrmAcquire::ResizeClick() {
  if (PGImage1->IsEmpty()) return;
  frmResize->SetOldSize(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight());
  if (frmResize->exec() != QDialog::Accepted) return;
  int w = 0, h = 0;
  QString error;
  if (!ReadInteger(frmResize->eNewWidth->text(), &w, &error) ||
      !ReadInteger(frmResize->eNewHeight->text(), &h, &error)) {
    ShowErrorMessage(error, this);
    return;
  }
  ResizeTo(w, h);
}

// The barrel dialog works on a copy, so its previews never touch the editor's picture. Its second
// view holds the applied result; if that view is empty, OK was pressed without Apply.
void TfrmAcquire::RadialClick() {
  if (PGImage1->IsEmpty()) return;
  frmBarrel->PGImage1()->AssignPixelGraphic(PGImage1->CopyPixelGraphic().get());
  if (frmBarrel->exec() != QDialog::Accepted) return;
  if (frmBarrel->PGImage2()->IsEmpty()) {
    ShowMessage(QStringLiteral("You did not Apply a radial adjustment. Reopen and click \"Apply\" before clicking \"OK\""),
                this);
    return;
  }
  TakeSnapshot(QStringLiteral("Radial Adjust"));
  // The result is assigned into the view, then the dialog's second view is cleared so the next run
  // starts empty.
  PGImage1->AssignPixelGraphic(frmBarrel->PGImage2()->PeekPixelGraphic());
  frmBarrel->PGImage2()->SetPixelGraphic(nullptr);
}

// ---- Filters

void TfrmAcquire::PointFilter(TPGFilter& filter, const QString& undoName) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    TakeSnapshot(undoName);
    held->ApplyFilter(filter, *held);
    PGImage1->PixelGraphicChanged();
  });
}

// The dialog previews on the held picture. repaint clears the closed dialog from the window before
// the filter starts.
void TfrmAcquire::PointFilterClick(TPreviewFilterDialog* dialog, const QString& undoName) {
  TPixelGraphic* held = Held();
  if (!held) return;
  if (!dialog->Execute(held)) return;
  repaint();
  PointFilter(*dialog->Filter(), undoName);
}

// The result goes into a separate picture because a convolution reads neighbouring pixels that an
// in-place pass would already have changed. Progress callbacks drive the status-bar gauge during
// ApplyFilter.
void TfrmAcquire::ConvolutionFilter(TPGFilter& filter, const QString& undoName) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    auto result = std::make_unique<TPixelGraphic>();
    QProgressBar* gauge = SB1->Progress(kGaugePanel);
    QElapsedTimer clock;
    result->OnProgressStart = [this, gauge, &clock](TPixelGraphic*) {
      SB1->Panel(kGaugeTextPanel)->hide();
      SB1->Panel(kGaugePanel)->show();
      gauge->setValue(0);
      clock.start();
      fLastGaugeTime = 0;
    };
    result->OnProgress = [this, gauge, &clock](TPixelGraphic*, int step, int max, bool&) {
      // The gauge updates at most every 200 ms, and max <= 0 skips the division. The 64-bit
      // product keeps step*100 from overflowing; for example, step 150 of max 600 gives 25.
      if (max <= 0 || clock.elapsed() - fLastGaugeTime <= 200) return;
      fLastGaugeTime = clock.elapsed();
      gauge->setValue(static_cast<int>(std::int64_t(step) * 100 / max));
      gauge->repaint();
    };
    result->OnProgressEnd = [this](TPixelGraphic*) {
      SB1->Panel(kGaugePanel)->hide();
      SB1->Panel(kGaugeTextPanel)->show();
    };
    result->ApplyFilter(filter, *held);
    // The callbacks hold a reference to the local clock, so they are removed before the result
    // outlives this scope inside the view.
    result->OnProgressStart = nullptr;
    result->OnProgress = nullptr;
    result->OnProgressEnd = nullptr;
    Replace(undoName, std::move(result));
  });
  // Restored here as well, because a throw from ApplyFilter may skip OnProgressEnd and leave the
  // gauge showing.
  SB1->Panel(kGaugePanel)->hide();
  SB1->Panel(kGaugeTextPanel)->show();
}

// An empty view or a cancelled dialog does nothing.
void TfrmAcquire::ConvolutionClick(TConvFilterDialog* dialog, const QString& undoName) {
  if (PGImage1->IsEmpty() || !dialog->Execute()) return;
  repaint();
  ConvolutionFilter(*dialog->Filter(), undoName);
}

void TfrmAcquire::Distort(int effect) {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    auto result = Distorted(*held, effect);
    // Undo names by effect number: 1 gives Fisheye, 2 gives Swirl, and any other number gives
    // Emboss.
    static const char* const names[] = {"Fisheye", "Swirl", "Emboss"};
    Replace(QString::fromLatin1(names[effect == 1 ? 0 : effect == 2 ? 1 : 2]), std::move(result));
  });
}

void TfrmAcquire::PencilDrawing() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    auto result = std::make_unique<TPixelGraphic>();
    MakePencilDrawing(*held, *result);
    Replace(QStringLiteral("Pencil Draw"), std::move(result));
  });
}

void TfrmAcquire::Posterize() {
  Guarded([&] {
    TPixelGraphic* held = Held();
    if (!held) return;
    THourGlass busy;
    auto result = std::make_unique<TPixelGraphic>();
    MakePosterized(*held, *result);
    Replace(QStringLiteral("Posterize"), std::move(result));
  });
}

// The effect dialog works on the view directly and takes its own undo snapshot through the
// callback, under the name it chooses. Its slider starts at 0 on every opening.
void TfrmAcquire::EffectDialogClick(int number) {
  if (PGImage1->IsEmpty()) return;
  frmNewEFX->SetEffectNumber(number);
  frmNewEFX->setWindowTitle(TfrmNewEFX::UndoName(number));
  frmNewEFX->TrackBar1()->setValue(0);
  frmNewEFX->SetEditorView(PGImage1);
  frmNewEFX->TakeUndoSnapshot = [this](const QString& name) { TakeSnapshot(name); };
  frmNewEFX->exec();
}

// Needs a selection, like Crop. The selected area is copied into the dialog's 24-bit region image,
// and the dialog is given the view and the area's top-left corner so it can write the result back.
void TfrmAcquire::RedEyeClick() {
  TPixelGraphic* held = Held();
  if (!held) return;
  if (!PGImage1->Selection()) {
    ShowMessage(QStringLiteral("Select an eye area first"), this);
    return;
  }
  const QRect s = PGImage1->SelectionRect();
  auto region = Cropped(*held, s.left(), s.top(), s.width(), s.height());
  TakeSnapshot(QStringLiteral("Red Eye Reduction"));
  TPixelGraphic& target = frmRedEye->RegionImage();
  target.SetSize(s.width(), s.height(), cr24Bit);
  target.CopyFrom(*region);
  frmRedEye->SetWriteBack(PGImage1, s.left(), s.top());
  frmRedEye->exec();
}

// ---- tools

void TfrmAcquire::AutoSizeClick() {
  if (tbAutoSize->isChecked()) {
    PGImage1->SetStretch(sAlwaysKAR);
    tbZoom->setChecked(false);
    tbPointer->setChecked(true);
  } else {
    PGImage1->SetStretch(sNeverKAR);
  }
}

void TfrmAcquire::PointerClick() {
  PGImage1->SetSelection(false);
  PGImage1->SetActionMode(amMoveImage);
  PGImage1->SetPicBoxCursor(QCursor());
}

// The scroll positions are read before SetStretch and restored after it, so switching to zoom
// keeps the view where it was. Releasing zoom goes back to move mode and re-applies the auto-size
// button state.
void TfrmAcquire::ZoomToolClick() {
  PGImage1->SetSelection(false);
  if (tbZoom->isChecked()) {
    const int h = PGImage1->horizontalScrollBar()->value();
    const int v = PGImage1->verticalScrollBar()->value();
    tbAutoSize->setChecked(false);
    PGImage1->SetActionMode(amNone);
    PGImage1->SetStretch(sZoomKAR);
    PGImage1->horizontalScrollBar()->setValue(h);
    PGImage1->verticalScrollBar()->setValue(v);
    PGImage1->SetPicBoxCursor(QCursor(Qt::CrossCursor));
  } else {
    PGImage1->SetActionMode(amMoveImage);
    AutoSizeClick();
    PGImage1->SetPicBoxCursor(QCursor());
  }
}

// Releasing the select tool also drops any selection made with it.
void TfrmAcquire::SelectToolClick() {
  if (tbSelect->isChecked()) {
    PGImage1->SetActionMode(amCreateSelection);
  } else {
    PGImage1->SetSelection(false);
    PGImage1->SetActionMode(amMoveImage);
  }
}

// The click is first turned into a picture pixel using the old zoom; for example, x 300 at zoom 2
// gives pixel 150. NextZoomFactor picks the next step, and the picture is scrolled to that pixel
// only along an axis that has a scroll range.
void TfrmAcquire::ZoomClick(int x, int y, bool rightButton) {
  const Extended zoom = PGImage1->ZoomFactor();
  const int ix = static_cast<int>(x / zoom), iy = static_cast<int>(y / zoom);
  PGImage1->SetZoomFactor(NextZoomFactor(zoom, rightButton));
  const Extended now = PGImage1->ZoomFactor();
  QScrollBar* hb = PGImage1->horizontalScrollBar();
  QScrollBar* vb = PGImage1->verticalScrollBar();
  if (PGImage1->width() < hb->maximum() + PGImage1->viewport()->width())
    hb->setValue(ZoomScrollPosition(now, ix, PGImage1->width()));
  if (PGImage1->height() < vb->maximum() + PGImage1->viewport()->height())
    vb->setValue(ZoomScrollPosition(now, iy, PGImage1->height()));
}

// Accepts only a drag of exactly one list item. The folder from the tag gets a trailing slash
// before the caption is appended. If the user declines to discard changes, nothing happens; an
// unaccepted extension or a failed load shows one message.
void TfrmAcquire::DropListItems(const QMimeData* mime) {
  int tag = 0;
  QStringList captions;
  if (!ReadListDrag(mime, &tag, &captions) || captions.size() != 1) return;
  QString folder = FolderOfListTag(tag);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString path = folder + captions.first();
  bool loaded = ExtensionAcceptedFromList(captions.first());
  if (loaded) {
    if (!MayDiscardChanges()) return;
    try {
      PGImage1->LoadFromFileOrKeep(path);
      fModified = false;
    } catch (const std::exception&) {
      loaded = false;
    }
  }
  if (!loaded) ShowMessage(QStringLiteral("Can't edit ") + path, this);
}

// Asks about unsaved changes before anything else, then needs a current scan device and accepted
// settings before scanning.
void TfrmAcquire::AcquireClick() {
  if (!MayDiscardChanges()) return;
  const QString device = CurrentScanDevice();
  if (device.isEmpty()) {
    ShowMessage(kNoScannerText, this);
    return;
  }
  TScanRequest request;
  if (!AskScanSettings(this, device, &request)) return;
  AcquireFrom(request);
}

void TfrmAcquire::ScreenCaptureClick() {
  if (MayDiscardChanges()) ScreenCapture();
}

// The window is raised and repainted after the scan, whatever its outcome. The message appears
// only when there is no device or the scan reported an error; a failure with empty error text
// passes silently.
void TfrmAcquire::AcquireFrom(const TScanRequest& request) {
  QString error;
  std::unique_ptr<TPixelGraphic> page;
  if (!request.device.isEmpty()) page = AcquirePage(this, request, &error);
  raise();
  activateWindow();
  repaint();
  if (page) {
    PGImage1->SetPixelGraphic(std::move(page));
    fModified = true;  // a scan is saved by no one yet
  } else if (request.device.isEmpty() || !error.isEmpty())
    ShowMessage(QStringLiteral("Unable to aquire image"), this);
}

// A throw is treated like an empty result. Either way the user sees the reason: the capture's own
// text, or the platform text from CaptureFailureText.
void TfrmAcquire::ScreenCapture() {
  std::unique_ptr<TPixelGraphic> shot;
  QString failure;
  try {
    shot = CaptureScreen(&failure);
  } catch (const std::exception&) {
    shot.reset();
  }
  if (!shot) {
    // A capture that gives nothing says why; a silent nothing would look broken.
    ShowMessage(failure.isEmpty() ? CaptureFailureText(IsWaylandSession(), QString()) : failure, this);
    return;
  }
  PGImage1->SetPixelGraphic(std::move(shot));
  fModified = true;
  // Save As is enabled explicitly here, whatever its state was before.
  SaveAs1->setEnabled(true);
}

// Only picture-box events are handled. Returning true keeps the box from seeing them; every other
// event goes to the base class.
bool TfrmAcquire::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PGImage1->PicBox()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        // Outside zoom mode, presses pass on, so the view's own mode (moving or selecting) handles
        // them.
        if (tbZoom->isChecked()) {
          auto* me = static_cast<QMouseEvent*>(event);
          Guarded([&] { ZoomClick(me->position().toPoint().x(), me->position().toPoint().y(), me->button() == Qt::RightButton); });
          return true;
        }
        break;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* de = static_cast<QDropEvent*>(event);
        // Accepting enter and move only for list drags makes other drags show the no-drop cursor.
        if (IsListDrag(de->mimeData())) {
          de->acceptProposedAction();
          return true;
        }
        break;
      }
      case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(event);
        if (IsListDrag(de->mimeData())) {
          de->acceptProposedAction();
          Guarded([&] { DropListItems(de->mimeData()); });
          return true;
        }
        break;
      }
      default:
        break;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
