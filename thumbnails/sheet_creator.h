// "ThumbVis Creator": a contact sheet of the pictures dropped on its list,
// laid out and drawn by the thumbnail core (as vistamo-cli sheet draws it),
// on a worker thread; a newer generation supersedes an older one.
#pragma once

#include <QMainWindow>
#include <QThreadPool>
#include <atomic>
#include <memory>

class QAction;
class QListWidget;
class QMenu;
class QToolButton;
class TFileDialogs;
class TPGImage;
class TStatusPanels;
class TfrmThumbVisOptions;

// The save dialog's types.
inline const QString kSheetSaveFilter = QStringLiteral(
    "BMP - Bitmap|*.bmp|JPG - JPEG (JFIF compliant)|*.jpg|PBM - Portable Bitmap|*.pbm|PGM - Portable Graymap|*.pgm|"
    "PNG - Portable Network Graphics|*.png|PPM - Portable Pixelmap|*.ppm|TGA - Truevision Targa|*.tga|"
    "TIF - Tagged Image File Format|*.tif|");

class TfrmThumbEdit : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmThumbEdit(TFileDialogs* dialogs, QWidget* parent = nullptr);
  ~TfrmThumbEdit() override;

  // Appends the files (full paths) to the list.
  void AddFiles(const QStringList& paths);
  QStringList Files() const;
  // "Generate ThumbVis": starts drawing the sheet of the list.
  void Generate();
  bool Generating() const { return fGenerating; }
  void SaveAs();
  void SetStretchToFit(bool on);
  void DeleteSelectedItem();
  void ClearAllItems();
  void ViewImage();
  void ImageProperties();

  TfrmThumbVisOptions* Options() const { return fOptions; }
  QListWidget* ListBox1 = nullptr;
  TPGImage* PGImage1 = nullptr;
  TStatusPanels* StatusBar1 = nullptr;
  QAction* btnMakeThumbVis = nullptr;
  QAction* SaveToFile1 = nullptr;
  QAction* sbKAR = nullptr;
  QAction* Options1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ViewImage1 = nullptr;
  QAction* ImageProperties1 = nullptr;
  QAction* DeleteSelectedItem1 = nullptr;
  QAction* ClearAllItems1 = nullptr;

 signals:
  // A generation ended; `made` is false when it failed or was superseded.
  void SheetDone(bool made);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void PopupMenu(const QPoint& at);
  QString SelectedPath() const;

  TFileDialogs* fDialogs;
  TfrmThumbVisOptions* fOptions;
  QThreadPool fWorker;
  std::shared_ptr<std::atomic<bool>> fStop;
  quint64 fRun = 0;
  bool fGenerating = false;
};
