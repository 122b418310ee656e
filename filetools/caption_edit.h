// The one-line caption editor placed over a list cell: borderless, one flat
// edit. Enter accepts (the caller takes the text), Escape rejects.
#pragma once

#include <QDialog>

class QLineEdit;

class TfrmEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEdit(QWidget* parent = nullptr);

  QLineEdit* Edit1 = nullptr;
};
