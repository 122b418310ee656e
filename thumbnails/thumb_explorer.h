// "Thumbnail Explorer": a folder tree and the image files of the selected
// folder as a list, as details or as 64 x 64 thumbnails. The thumbnails and
// the thumbnail files are made by the thumbnailer's workers; the window
// stays responsive, shows the cells as they arrive and stops on Esc.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

#include "thumbnails/explorer_rules.h"

class QAction;
class QActionGroup;
class QListView;
class QMenu;
class QProgressBar;
class QStackedWidget;
class TBrowserLink;
class TFileDialogs;
class TFileListView;
class TFolderTree;
class TStatusPanels;
class TThumbnailer;
class TfrmSaveThumbnail;

class TfrmThumbnails : public QMainWindow {
  Q_OBJECT
 public:
  // `imageMask` gives the browser's current image mask for the listings.
  TfrmThumbnails(TBrowserLink* browser, TFileDialogs* dialogs, std::function<QString()> imageMask,
                 QWidget* parent = nullptr);
  ~TfrmThumbnails() override;

  // Opens on `folder` in the Details view, sorted by name.
  void OpenOn(const QString& folder);
  void SetView(TExplorerView view);
  TExplorerView View() const { return fView; }
  // Makes the cells of every listed file (a run on the workers).
  void LoadThumbnails();
  // "Save As Thumbnail...": asks with the save dialog, then writes.
  void SaveThumbnails();
  // Writes the selected files' thumbnails as the dialog's fields say.
  void WriteThumbnails(int size, const QString& extension, const QString& folder, const QString& prefix);
  void StopProcessing();
  void ViewImage();
  void ImageProperties();
  void Refresh();
  void SortBy(int column);

  // The cell shown for a listed file (null when none is made yet).
  QPixmap Cell(const QString& caption) const { return fCells.value(caption); }
  QString CurrentThumbFolder() const { return fCurrentThumbFolder; }
  bool Processing() const { return fProcessing; }
  bool ProgressShown() const;
  // Generation runs started so far.
  int GenerationRuns() const { return fGenerationRuns; }
  TThumbnailer* Thumbnailer() const { return fThumbnailer; }
  TfrmSaveThumbnail* SaveDialog() const { return fSaveDialog; }

  TFolderTree* STV2 = nullptr;
  TFileListView* SLV2 = nullptr;
  QListView* fIcons = nullptr;  // the List and Thumbnails views
  TStatusPanels* SB1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QAction* tbVisToDisk = nullptr;
  QAction* tbThumbVis = nullptr;
  QAction* tbList = nullptr;
  QAction* tbReport = nullptr;
  QAction* tbIcon = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ViewImage1 = nullptr;
  QAction* ImageProperties1 = nullptr;
  QAction* SaveAsThumbnail1 = nullptr;
  QAction* Refresh1 = nullptr;
  int SortColumn = 0;
  bool SortAscending = true;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FolderChanged();
  void ListTheFolder();
  void PopupMenu(const QPoint& at);
  QString PathOfRow(int row) const;
  void RunEnded();

  TBrowserLink* fBrowser;
  TFileDialogs* fDialogs;
  std::function<QString()> fImageMask;
  TThumbnailer* fThumbnailer;
  TfrmSaveThumbnail* fSaveDialog;
  QStackedWidget* fStack = nullptr;
  QAction* fProgressAction = nullptr;
  TExplorerView fView = TExplorerView::Details;
  QHash<QString, QPixmap> fCells;
  QStringList fRunCaptions;
  QString fCurrentThumbFolder;
  QString fSaveFolder;
  bool fProcessing = false;
  bool fSaving = false;
  bool fPaletteRefreshQueued = false;
  int fGenerationRuns = 0;
};
