// "Edit Bookmarks": the bookmark file's lines in a list, reordered with "Up"
// and "Down" and removed with "Delete"; the main window saves them on OK.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

class TfBMEdit : public QDialog {
  Q_OBJECT
 public:
  explicit TfBMEdit(QWidget* parent = nullptr);

  // The lines as they stand.
  QStringList Lines() const;
  // Fills the list from the bookmark file and selects the first line.
  void Reload();

  void UpClick();
  void DownClick();
  void DeleteClick();

  QListWidget* ListBox1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Move(int by);
};
