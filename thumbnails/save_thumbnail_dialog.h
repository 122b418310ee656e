// "Save Thumbnail": size, format, folder and prefix of the thumbnail files
// the explorer writes for its selected pictures.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class TfrmSaveThumbnail : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSaveThumbnail(QWidget* parent = nullptr);
  // Folder shown in "Save Folder" and the count in "Files to save: N".
  void Prepare(const QString& folder, int selected);
  int ThumbSize() const;
  QString Extension() const;  // "bmp", "jpg", "tif", "png" or "tga"
  QString Folder() const;     // with a trailing "/"
  QString Prefix() const;

  QComboBox* cbSize = nullptr;
  QComboBox* cbFileType = nullptr;
  QLineEdit* eDirPath = nullptr;
  QLineEdit* ePrefix = nullptr;
  QLabel* LNumSelected = nullptr;

 private:
  void PickFolder();
};
