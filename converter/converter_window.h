// "VisConverter": the source picture on the left, the converted file read
// back from disk on the right. Original Size Mode writes the picture as it
// is; ReSize Mode writes it at the left view's size, sharpened if asked.
#pragma once

#include <QMainWindow>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class QToolBar;
class TBrowserLink;
class TFileDialogs;
class TfrmGIFTrans;
class TPGImage;
class TStatusPanels;

// How the user wants files deleted (the browser's preferences).
struct TDeletePreferences {
  int deleteMode = 0;  // 1: for good, else to the trash
  bool confirm = true;
};

class TfrmConvert : public QMainWindow {
  Q_OBJECT
 public:
  TfrmConvert(TBrowserLink* browser, TFileDialogs* dialogs, std::function<TDeletePreferences()> deletion,
              QWidget* parent = nullptr);

  // Shows the window on `path` (or loads it when already shown).
  void OpenOn(const QString& path);
  void LoadSource(const QString& path);
  // "Convert Now!". False when nothing was written.
  bool ConvertNow();
  void DeleteConvertedFile();
  void SetOriginalSize(bool on);
  void SetSizeToFit(bool on);
  // "Current Display Size": the left picture box as "412X300".
  QString CurrentDisplaySize() const;
  void ImageProperties(bool right);

  QString SourceFileName;
  QString TargetFileName;
  QAction* ToolButton7 = nullptr;
  QComboBox* cbFileType = nullptr;
  QAction* opMOS = nullptr;
  QAction* AutoSharpenwhenResizing1 = nullptr;
  QAction* SizeToFit1 = nullptr;
  QToolBar* tbJpeg = nullptr;
  QSlider* TrackBar1 = nullptr;
  QLabel* lPosition = nullptr;
  QToolBar* tbGif = nullptr;
  // WebP: quality (lossless: the effort) and lossless coding; AVIF: quality.
  QToolBar* tbWebp = nullptr;
  QSlider* WebpQualityBar = nullptr;
  QCheckBox* cbWebpLossless = nullptr;
  QToolBar* tbAvif = nullptr;
  QSlider* AvifQualityBar = nullptr;
  QCheckBox* cbInterlaced = nullptr;
  QCheckBox* cbTransparent = nullptr;
  TPGImage* pgLeft = nullptr;
  TPGImage* pgRight = nullptr;
  TStatusPanels* SB1 = nullptr;
  QMenu* LeftMenu = nullptr;
  QMenu* RightMenu = nullptr;
  QAction* DeleteConvertedFile1 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormatChanged();
  // Writes the left picture as `target` in format `ext`.
  void Write(const QString& ext, const QString& target);
  void ClearTarget();

  TBrowserLink* fBrowser;
  TFileDialogs* fDialogs;
  std::function<TDeletePreferences()> fDeletion;
  // Kept so that the picked colour carries over to the next conversion.
  TfrmGIFTrans* fGIFTrans = nullptr;
};
