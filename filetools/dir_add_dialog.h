// "Add New Folder": the folder it goes into and an edit for its name, which
// is empty and focused each time the dialog shows.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TfDirAdd : public QDialog {
  Q_OBJECT
 public:
  explicit TfDirAdd(QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;  // the current folder
  QLineEdit* NewFolder = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};
