// The folder tree: folders only, rooted at "/", the home folder opened.
#pragma once

#include <QTreeView>

class QFileSystemModel;

class TFolderTree : public QTreeView {
  Q_OBJECT
 public:
  explicit TFolderTree(QWidget* parent = nullptr);

  // The selected folder's path ("" while none is selected).
  QString SelectedFolder() const { return fFolder; }
  // Selects (and shows) an existing folder; false, and no change, otherwise.
  bool SelectFolder(const QString& path);
  // Reads the folders again from disk; the selection stays.
  void Reread();

 signals:
  // The selected folder changed (by the user or by SelectFolder).
  void FolderChanged();

 private:
  void AttachModel(QFileSystemModel* model);
  void CurrentChanged(const QModelIndex& current);
  // Folders arrive and are sorted in the background: until the user takes
  // over, each arrival scrolls the selected folder back into view.
  void KeepSelectionInView();
  // Scrolls `index` into view, sideways too so that its name shows.
  void Reveal(const QModelIndex& index);

 protected:
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool fKeepInView = false;

  QFileSystemModel* fModel = nullptr;
  QString fFolder;
};
