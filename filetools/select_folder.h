// "Select Folder": a folder tree with OK and Cancel, kept above the other
// windows.
#pragma once

#include <QDialog>

class TFolderTree;

class TfrmSelectFolder : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSelectFolder(QWidget* parent = nullptr);

  // Selects `folder` in the tree (when it exists).
  void SetFolder(const QString& folder);
  QString Folder() const;

  TFolderTree* STV3 = nullptr;
};
