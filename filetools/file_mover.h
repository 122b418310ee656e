// "Moving Files..." (VisMover): moves or copies picture files from a source
// folder it browses itself into the folder shown in the browser, previews
// the focused file in a 145 by 145 box, and deletes, renames and shows the
// attributes and properties of source files; it also adds and removes
// source folders.
#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TALed;
class TAviPlayer;
class TBrowserLink;
class TFileDialogs;
class TFolderTree;
class TGifView;
class TPGImage;
class TPictureView;
class TStatusPanels;

class TfSelectFiles : public QWidget {
  Q_OBJECT
 public:
  TfSelectFiles(TBrowserLink* browser, TFileDialogs* dialogs, QWidget* parent = nullptr);

  QComboBox* DriveComboBox1 = nullptr;
  TFolderTree* DirectoryListBox1 = nullptr;
  QListWidget* FileListBox1 = nullptr;
  QCheckBox* AutoPreview = nullptr;  // "A Preview"
  QCheckBox* AutoUpdate = nullptr;   // "A Update"
  QFrame* PreviewBox = nullptr;
  TPictureView* Image1 = nullptr;
  TGifView* GIFImage1 = nullptr;
  TPGImage* PGImage1 = nullptr;
  TALed* ALed1 = nullptr;
  TStatusPanels* StatusBar1 = nullptr;
  QMenu* FilePopup = nullptr;
  QMenu* FolderPopup = nullptr;
  QPushButton* btnAll = nullptr;
  QPushButton* btnNone = nullptr;
  QPushButton* btnUpdate = nullptr;
  QPushButton* btnMove = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnRename = nullptr;
  QPushButton* btnPreview = nullptr;
  QPushButton* btnSetPath = nullptr;
  QPushButton* btnHelp = nullptr;
  QPushButton* btnClose = nullptr;
  TAviPlayer* AVIPlay1() const { return fAVIPlay1; }  // null until the first clip

  QString SourceFolder() const { return fSource; }
  // Browses `folder` (the tree follows; the file list is read again).
  bool SetSourceFolder(const QString& folder);
  // The browser's folder changed: status panel 0 shows it.
  void SetDestination(const QString& folder);
  // The names listed now, in list order.
  QStringList FileNames() const;
  // Selects the entries with these names (and focuses the last one).
  void SelectNames(const QStringList& names);

  void SelectAllClick();
  void SelectNoneClick();
  void UpdateClick();
  void MoveClick(bool copy);
  void PreviewClick();
  void DeleteClick();
  void RenameClick();
  void FileAttributesClick();
  void ImagePropertiesClick();
  void SetPathClick();
  void AddFolderClick();
  void DeleteFolderClick();

 signals:
  void HelpRequested(int context);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString FocusedName() const;
  QString PathOf(const QString& name) const;
  QStringList SelectedNames() const;
  void ReadFileList();
  void HidePreviewControls();
  void PlaceInBox(QWidget* control, int width, int height);
  void FitPreview(QWidget* control, QSize picture);

  TBrowserLink* fBrowser;
  TFileDialogs* fDialogs;
  TAviPlayer* fAVIPlay1 = nullptr;
  QString fSource;
};
