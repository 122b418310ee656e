// "Rename File": the old name and an edit for the new one.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

class TfRename : public QDialog {
  Q_OBJECT
 public:
  explicit TfRename(QWidget* parent = nullptr);

  QLabel* lOldName = nullptr;
  QLineEdit* Edit1 = nullptr;
};
