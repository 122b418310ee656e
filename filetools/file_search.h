// "File Search" (VisSearch): finds files by a name pattern on one volume or
// on all of them and lists their full paths; a double click shows the file
// in the browser. The walk runs on a worker thread and streams its results
// into the list, so the window stays responsive and "Stop" or Esc end it.
#pragma once

#include <QStringList>
#include <QWidget>
#include <atomic>
#include <memory>

#include "filetools/search_walk.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QRadioButton;
class QThread;
class TBrowserLink;
class TSearchResultModel;
class TStatusPanels;

class TfSearch : public QWidget {
  Q_OBJECT
 public:
  explicit TfSearch(TBrowserLink* browser, QWidget* parent = nullptr);
  ~TfSearch() override;

  QRadioButton* AllDrives = nullptr;
  QRadioButton* SelectedDrive = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  QLineEdit* SearchFor = nullptr;
  QPushButton* btnFind = nullptr;
  QPushButton* btnStop = nullptr;
  QListView* ListBox1 = nullptr;
  TStatusPanels* StatusBar1 = nullptr;

  bool SearchRunning() const { return fRunning; }
  // The result lines as listed now.
  QStringList Results() const;
  // The volume roots offered in the drive box (tests choose their own).
  void SetDrives(const QStringList& roots);
  // The most lines the list takes (kSearchResultCap unless changed).
  void SetResultCap(int cap) { fCap = cap; }

  void btnFindClick();
  void btnStopClick();
  void ListBox1DblClick(int row);

 signals:
  // The search has ended (its count is in the status panel).
  void SearchFinished();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void TakeBatch(unsigned generation, const QStringList& batch, const QString& folder);
  void Finish(unsigned generation, TSearchOutcome outcome);
  void JoinWorker();
  void UpdateDriveBox();

  TBrowserLink* fBrowser;
  TSearchResultModel* fModel;
  QThread* fWorker = nullptr;
  std::shared_ptr<std::atomic<bool>> fStop;
  unsigned fGeneration = 0;
  bool fRunning = false;
  int fCap = kSearchResultCap;
};
