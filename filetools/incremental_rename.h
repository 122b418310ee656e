// "Incremental File Rename": a list of files renamed to one base name and a
// running, zero-padded number, each keeping its folder and extension. Files
// come from the browser's selection, from list drags and from "Import
// Current Directory". The last batch can be undone.
#pragma once

#include <QWidget>
#include <vector>

#include "filetools/rename_numbers.h"

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TBrowserLink;
class TStatusPanels;

class TfrmIncRename : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmIncRename(TBrowserLink* browser, QWidget* parent = nullptr);

  QListWidget* lbRenameFiles = nullptr;
  QLineEdit* txtNewName = nullptr;
  QLineEdit* txtNumber = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnUndo = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnHelp = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TStatusPanels* StatusBar1 = nullptr;

  QStringList Lines() const;
  void SetLines(const QStringList& lines);
  void AddFiles(const QStringList& paths);

  // "Incremental Rename..." of the browser: the list from its selection
  // (when more than one file is selected), then the window shows.
  void StartFromSelection();
  void btnRenameClick();
  void btnUndoClick();
  void ClearAllClick();
  void DeleteSelectedClick();
  void ImportCurrentDirectoryClick();

 signals:
  void HelpRequested(int context);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TBrowserLink* fBrowser;
  std::vector<TRenameStep> fLastBatch;
};
