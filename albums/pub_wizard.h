// The web publishing wizard: six pages of settings, then the gallery is
// written on a worker thread (progress and stop; the result comes back by a
// queued call) and the first page is opened in the web browser when asked.
#pragma once

#include <QDialog>
#include <QMetaType>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "albumcore/album_file.h"
#include "albumcore/web_publish.h"
#include "albums/frame_setup.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QButtonGroup;

Q_DECLARE_METATYPE(TPublishReport)

class TfrmPubWizard : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmPubWizard(QWidget* parent = nullptr);
  ~TfrmPubWizard() override;

  // Every showing starts here: page 1, the page count, the caption option,
  // rows, columns and frames of `setup` (changes are written back to it),
  // quality 80, sharpening 60.
  void Start(const std::vector<TAlbumEntry>& entries, TFrameSetup* setup);
  int PageIndex() const;
  void Next();
  void Back();
  TGallerySettings Settings() const;
  QString Folder() const;
  QString PageCountText() const;
  bool Running() const { return fWorker != nullptr; }

  QSpinBox* eThumbnailSize;
  QSpinBox* eMaxSize;
  QSpinBox* eCols;
  QSpinBox* eRows;
  QCheckBox* cbPrintFrames;
  QLineEdit* ePageCount;
  QSlider* tbImageQuality;
  QCheckBox* cbAutoSharpen;
  QSlider* tbSharpeningFactor;
  QCheckBox* cbProgressive;
  QButtonGroup* rgCaption;
  QLineEdit* eWebFolder;
  QLineEdit* ePageName;
  QLineEdit* eTitle;
  QLineEdit* eHeader;
  QLineEdit* eFooter;
  QPushButton* bgColour;
  QPushButton* textColour;
  QCheckBox* cbUseBGImage;
  QLineEdit* eBGImage;
  QCheckBox* cbDisplayResults;
  QProgressBar* ProgressBar1;

 signals:
  void Generated(const TPublishReport& report);

 private:
  void UpdatePageCount();
  bool MakeFolder(const QString& folder);
  void Generate();
  void Finish(const TPublishReport& report, const QString& error);
  void StopWorker();

  QStackedWidget* fPages;
  QPushButton* fBack;
  QPushButton* fNext;
  std::vector<TAlbumEntry> fEntries;
  TFrameSetup* fSetup = nullptr;
  TRGB fBackground = 0xFFFFFF, fText = 0;
  std::unique_ptr<std::thread> fWorker;
  std::atomic<bool> fStop{false};
};
