// "File attributes": a file's name, folder and last change, and the four
// attribute boxes. Only Read Only can be changed; Hidden follows the name
// (a leading dot) and Archive and System have no meaning here, so those
// three are shown but disabled.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

class TFileAttrForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFileAttrForm(QWidget* parent = nullptr);

  QLabel* FileDirName = nullptr;
  QLabel* FilePathName = nullptr;
  QLabel* ChangeDate = nullptr;
  QCheckBox* ReadOnly = nullptr;
  QCheckBox* Archive = nullptr;
  QCheckBox* System = nullptr;
  QCheckBox* Hidden = nullptr;
};
