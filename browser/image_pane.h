// TImagePane: the right side of the main window (RightMain). It shows one
// file at a time in the control that suits its type: the AVI player for
// "AVI", the GIF control for "GIF", the plain picture control for "WMF" and
// "ICO", and the image view (TPGImage) for everything else. Every control
// sits at (4, 4); a picture is shown at its natural size when it fits the
// pane less 8 pixels, and fitted to the pane otherwise or when Auto Zoom is
// down.
//
// The main window wires the signals to its LED and status bar panels, and
// handles the commands that need the file list (Zoom Out, Auto Zoom up, pane
// resized with exactly one item selected) by calling LoadFile / FitToPane.
#pragma once

#include <QColor>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class TAviPlayer;
class TGifView;
class TLoadFile;
class TPGImage;
class TPictureView;

class TImagePane : public QWidget {
  Q_OBJECT
 public:
  explicit TImagePane(QWidget* parent = nullptr);
  ~TImagePane() override;

  // Queues a load of folder/name (or of a full path) and returns at once.
  // The load runs on the GUI thread after the current event handler and
  // reads the latest path queued by then.
  void LoadFile(const QString& folder, const QString& name);
  void LoadFile(const QString& path);
  // Loads FileToLoad now: LED on, panel texts, the control for the type,
  // natural size or fitted, LED off. A file that cannot be shown leaves the
  // picture controls hidden, panel 3 naming it without a size, and the
  // engine's reason written in the pane itself (no box; WMF/ICO files also
  // report "Error reading image file").
  void LoadIntoPane();
  // The reason shown in the pane for the last file that could not be shown
  // ("" while a picture shows).
  QString FailureText() const;
  // Loads the file shown last again, at its natural size ("Zoom Out (-)").
  void Reload();

  // Sizes the shown control to the pane less 8 pixels, keeping the
  // picture's proportions. Nothing without a picture or in a pane of 8
  // pixels or less.
  void FitToPane();
  // Sizes the AVI player into a 145-pixel square.
  void FitAviToBox();
  // A clip's frame size fitted into that square, keeping its proportions.
  static QSize AviBoxSize(const QSize& frame);
  // "Zoom In (+)": fits also a picture smaller than the pane.
  void ZoomIn();

  bool AutoZoom() const { return fAutoZoom; }
  // "Auto Zoom" down fits at once; up reloads the shown file (unless
  // `reloadWhenUp` is false: the browser then reloads its selected item, or
  // nothing when none is selected).
  void SetAutoZoom(bool down, bool reloadWhenUp = true);

  QColor PaneColor() const;
  void SetPaneColor(const QColor& colour);
  // "Set Background Color": the colour dialog; true when a colour was chosen
  // (BackgroundColorChanged has then been emitted).
  bool ChooseBackgroundColor();

  // "Copy To Clipboard": the picture shown, whatever its control.
  void CopyToClipboard();

  const QString& FileToLoad() const { return fFileToLoad; }
  // After the shown file was deleted: later loads end silently.
  void ClearFileToLoad() { fFileToLoad.clear(); }
  // "JPG", "GIF", ...: the type of the file loaded last (empty before).
  const QString& ShownFileType() const { return fShownFileType; }
  // Natural size of the shown picture (0 x 0 when there is none).
  QSize NaturalSize() const;
  // The control showing ShownFileType.
  QWidget* ShownControl() const;
  bool LoadPending() const;
  // While on (a slideshow runs), a file's read error is reported once only;
  // switching it clears what was reported.
  void SetReportEachFailureOnce(bool once);
  bool ErrorBoxUp() const { return fErrorBoxUp; }

  TPGImage* PGImage1() const { return fPGImage1; }
  TGifView* GIFImage1() const { return fGIFImage1; }
  TPictureView* Image1() const { return fImage1; }
  TAviPlayer* AVIPlay1() const { return fAVIPlay1; }  // null until the first clip

  // The status bar's size text: size / 1024 truncated, plus 1, then "K";
  // a missing file counts as -1 bytes.
  static QString FileSizeText(const QString& path);
  // The status bar's picture text: " name  (W x H)".
  static QString PictureText(const QString& name, int width, int height);

 signals:
  void LedChanged(bool on);
  void FileSizeTextChanged(const QString& text);  // status panel 1
  void PictureTextChanged(const QString& text);   // status panel 3
  // "Convert with VisConverter..." and "Edit with Vistamo..." of the list menu.
  void EditCommandsEnabledChanged(bool enabled);
  void BackgroundColorChanged(const QColor& colour);
  void PaneResized();
  void LoadFinished();
  // A load begins: the LED has been lit (receivers repaint what must show
  // before the decode).
  void LoadStarting();
  // The "Error reading image file" box opens (true) and closes (false).
  void ErrorBoxShown(bool up);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetLed(bool on);
  void HideControls();
  void ShowFitted(QWidget* control, QSize natural);
  void LoadAvi(const QString& path, const QString& name);
  void AviFrameSizeKnown(QSize size);
  void AviFailed();
  void SizeControl(QWidget* control, int width, int height);
  void ReportReadError(const QString& path);
  void ShowFailure(const QString& name, const QString& reason);

  TPGImage* fPGImage1;
  TGifView* fGIFImage1;
  TPictureView* fImage1;
  TAviPlayer* fAVIPlay1 = nullptr;
  QLabel* fFailure;  // why the file is not shown
  TLoadFile* fLoader;
  QString fFileToLoad;
  QString fShownFileType;
  // The GIF control shows the picture: a GIF, or an animation the engine composes.
  bool fShowsMovie = false;
  bool fAutoZoom = false;
  bool fErrorBoxUp = false;
  bool fReportEachFailureOnce = false;
  QSet<QString> fReportedFailures;
};
