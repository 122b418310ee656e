// "Preferences": which image types are listed (and offered to the desktop),
// the external editor of each type, and how files are deleted. Reloaded
// from the settings each time it shows; OK writes every value.
#pragma once

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TfPrefs : public QDialog {
  Q_OBJECT
 public:
  explicit TfPrefs(QWidget* parent = nullptr);

  // The controls from the stored settings.
  void LoadSettings();
  // Writes "FileTypes", the ten editor commands, "Deletions" and "Confirm
  // Deletions", and closes with OK.
  void OKClick();
  void LocateClick(int index);
  // Asks, then makes Vistamo the desktop's program for the checked types.
  void AssociateClick();
  // Asks, then removes Vistamo's desktop entry and defaults.
  void RemoveAssociationClick();

  QString FileTypes() const;
  int DeleteMode() const;
  bool ConfirmDeletions() const;

  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;  // "Editors"
  QWidget* TabSheet2 = nullptr;  // "Deletions"
  std::array<QCheckBox*, 10> TypeBoxes{};
  std::array<QLineEdit*, 10> Edits{};     // Edit1 ... Edit10
  std::array<QPushButton*, 10> Locates{};  // L1 ... L10
  std::array<QRadioButton*, 2> DeletingAFileWill{};
  QCheckBox* ConfirmBox = nullptr;
  QPushButton* Associate = nullptr;
  QPushButton* RemoveAssociation = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PageChanged();
  QButtonGroup* fDeletions = nullptr;
};
