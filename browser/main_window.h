// The browser: folder tree and file list on the left, the image pane on the
// right, toolbar, menus and status bar. One instance lives for the whole run.
// The other windows reach it through TBrowserLink only; the program's entry
// (app/) connects their commands to its named actions.
#pragma once

#include <QColor>
#include <QMainWindow>
#include <QSet>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "browser/wallpaper.h"
#include "files/browser_link.h"

class QAction;
class QPrinter;
class TFileDialogs;
class TfBMEdit;
class TfPrefs;
class QMenu;
class QSpinBox;
class QSplitter;
class QTimer;
class QToolBar;
class TALed;
class TFileListView;
class TFolderTree;
class TImagePane;
class TStatusPanels;

class THelpWindow;

class TForm1 : public QMainWindow, public TBrowserLink {
  Q_OBJECT
 public:
  // `parameters`: the command-line arguments after the program name.
  explicit TForm1(const QStringList& parameters = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- shared operations
  QString TreeFolder() const;
  bool SingleSelection() const;
  QString ImageMask() const override { return fImageMask; }
  void BuildImageMask();
  // Lists `folder` into `list` with the image mask (or every file while
  // "View All Files" is checked) and writes the count into `statusBar`.
  void ListFolder(TFileListView* list, const QString& folder, TStatusPanels* statusBar);
  // Shows the file `path` (a full path) in the image pane.
  void LoadFile(const QString& path);
  QString FileToLoad() const { return fFileToLoad; }
  // The full path of a list item: the tree's folder, a separator, the caption.
  QString PathOfItem(int row) const;

  // ---- TBrowserLink
  QString CurrentFolder() const override { return TreeFolder(); }
  QStringList SelectedItems() const override;
  QStringList ListedItems() const override;
  int DeletionMode() const override { return DeleteMode; }
  bool AsksBeforeDeleting() const override { return ConfirmDeletions; }
  void RefreshList() override { RefreshListClick(); }
  void ShowFile(const QString& path) override { LoadFile(path); }
  QWidget* ListDragSource() const override;
  void ShowInList(const QString& path) override;

  // A command whose window has been made: its entry comes alive (entries of
  // windows not built yet stay disabled whatever the selection).
  void MakeAvailable(QAction* action);
  // The small file dialogs (rename, attributes, new folder, image
  // properties); their commands come alive.
  void SetFileDialogs(TFileDialogs* dialogs);

  // Asked before the window closes and the program ends (a tool window's
  // unsaved work); false keeps the window open.
  std::function<bool()> MayClose;

  // Commands handed over by another Vistamo ([Open("path")] ...): the file of
  // the last open command is shown, its folder listed with the file selected
  // (ShowInList), and the window comes to the front. Commands that do not
  // parse, and relative paths, are ignored.
  void RunMacros(const QStringList& commands);

  // ---- state
  int SortColumn = 0;
  bool SortAscending = true;
  QString LastSelectedName;  // full path of the item last loaded by selection
  bool BackgroundColorChanged = false;
  int DeleteMode = 0;
  bool ConfirmDeletions = true;
  QColor PaneColor() const { return fPaneColor; }
  // The pane takes `color`; it is stored at close (as chosen by the user).
  void ChoosePaneColor(const QColor& color);
  void PaneResized();
  bool SlideshowRunning() const;

  // ---- components
  QToolBar* ToolBar1 = nullptr;
  QSpinBox* Seconds = nullptr;  // the seconds box with its up-down arrows
  QSplitter* Splitter1 = nullptr;  // left panel | image pane
  QSplitter* Splitter2 = nullptr;  // tree over list
  QWidget* LeftMain = nullptr;
  TFolderTree* STV1 = nullptr;
  TFileListView* SLV1 = nullptr;
  TImagePane* RightMain = nullptr;  // the image pane
  TStatusPanels* SB1 = nullptr;
  TALed* ALed1 = nullptr;
  QTimer* Timer1 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // list and pane menu
  QMenu* TreeMenu = nullptr;
  QMenu* BookmarksMenu = nullptr;

  // toolbar
  QAction* PreviousImageButton = nullptr;
  QAction* NextImageButton = nullptr;
  QAction* VistamoBtn = nullptr;
  QAction* MoveButton = nullptr;
  QAction* tbAcquire = nullptr;
  QAction* tbPhotoAlbum = nullptr;
  QAction* ToolButton1 = nullptr;
  QAction* SearchButton = nullptr;
  QAction* tbThumbVis = nullptr;
  QAction* ToolButton5 = nullptr;
  QAction* SetColor = nullptr;
  QAction* AutoZoom = nullptr;
  QAction* CopyClipButton = nullptr;
  // list menu
  QAction* ZoomIn1 = nullptr;
  QAction* ZoomOut1 = nullptr;
  QAction* ViewAllFiles1 = nullptr;
  QAction* RefreshList1 = nullptr;
  QAction* EditWithVistamo1 = nullptr;
  QAction* EditWithExternal1 = nullptr;
  QAction* ConvertWithVisConverter1 = nullptr;
  QAction* RenameFile1 = nullptr;
  QAction* DeleteFiles1 = nullptr;
  QAction* FileAttributes1 = nullptr;
  QAction* IncrementalRename1 = nullptr;
  QAction* ImageProperties1 = nullptr;
  QMenu* SetAsWallpaper1 = nullptr;
  // main menu
  QMenu* FileMenu = nullptr;
  QAction* MoveFiles1 = nullptr;
  QMenu* EditFile1 = nullptr;
  QAction* InVistamo1 = nullptr;
  QAction* InExternalEditor1 = nullptr;
  QAction* RenameFile2 = nullptr;
  QAction* DeleteFile1 = nullptr;
  QAction* FileAttributes2 = nullptr;
  QAction* SearchFiles1 = nullptr;
  QAction* PrinterSetup1 = nullptr;
  QAction* PrintDirectoryListings1 = nullptr;
  QAction* SetPreferences1 = nullptr;
  QAction* Quit1 = nullptr;
  QAction* OpenVistamoEditor1 = nullptr;
  QAction* OpenExternalEditor1 = nullptr;
  QAction* AddBookmark1 = nullptr;
  QAction* EditBookmarks1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* SearchForHelpOn1 = nullptr;
  QAction* FeatureOverview1 = nullptr;
  QAction* HowToUseHelp1 = nullptr;
  QAction* AboutVistamo1 = nullptr;
  // list menu, "Set As Wallpaper"
  QAction* Centered1 = nullptr;
  QAction* Tiled1 = nullptr;
  QAction* Stretched1 = nullptr;
  QAction* RemoveWallpaper1 = nullptr;
  // tree menu
  QAction* AddFolder1 = nullptr;
  QAction* DeleteFolder1 = nullptr;
  QAction* TreeRefresh1 = nullptr;

  TfPrefs* Prefs() const { return fPrefs; }
  TfBMEdit* BookmarkEditor() const { return fBookmarkEditor; }
  QStringList BookmarkList;
  // The printer the listing goes to ("Printer Setup" chooses it).
  QPrinter* Printer();

  // ---- event handlers
  void STV1Change();
  void SLV1Change();
  void SLV1ColumnClick(int column);
  void SortList();
  void RefreshListClick();
  void ViewAllFilesClick();
  void TreeRefreshClick();
  void PopupMenu1Popup();
  void FileMenuPopup();
  void NextImageButtonClick();
  void PreviousImageButtonClick();
  void VistamoBtnClick();
  void Timer1Timer();
  void UpDown1Click();
  void ZoomInClick();
  void ZoomOutClick();
  void AutoZoomClick();
  void SetColorClick();
  void CopyClipClick();
  void AboutClick();
  // File operations
  void DeleteClick();
  void RenameClick();
  void FileAttributesClick();
  void ImagePropertiesClick();
  // Moves files dropped from another program into the tree's folder.
  void DropFiles(const QStringList& paths);
  void AddFolderClick();
  void DeleteFolderClick();
  // Sets the desktop wallpaper to `file` (TWallpaperStyle::None removes it).
  void SetWallpaper(const QString& file, TWallpaperStyle style);
  void EditExternalClick();
  void SetPreferencesClick();
  // Bookmarks
  void RebuildBookmarksMenu();
  void BookmarkClick(const QString& folder);
  void AddBookmarkClick();
  void EditBookmarksClick();
  // Listing print
  void PrinterSetupClick();
  void PrintDirectoryListingsClick();
  // The help window, made on first use.
  THelpWindow* Help();
  // A key seen by the window before the focused control; true when it acted.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

 signals:
  // LoadFile was asked to show `path`.
  void FileLoadRequested(const QString& path);
  // The window has closed: its settings are written and the run ends.
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateLayout();
  void CreateStatusBar();
  void ReadSettings();
  void WriteSettings();
  void FirstShow();
  void NoteFrame();
  void ShowFolder(const QString& folder);
  void ConnectPane();
  // Marks an entry whose window is not part of the program yet: it stays
  // disabled whatever the selection.
  QAction* Pending(QAction* action);
  bool IsPending(QAction* action) const { return fPending.contains(action); }
  void ReloadSelected();
  void ConnectFileCommands();
  // The slideshow waits while a question is up or files are deleted.
  void PauseSlideshow();
  void ResumeSlideshow();
  // Lists the tree's folder again, selects the first item whose caption
  // begins with `name` and shows it.
  void ShowListedFile(const QString& name);
  // The selected item's full path; "" (after the message) without exactly
  // one selected item.
  QString SingleSelectedPath();

  QStringList fParameters;
  // The place read at start (kept when the window was never normal this
  // run), and the client area's offset inside the frame of the normal window.
  QRect fStartPlace;
  std::optional<QPoint> fNormalFrameOffset;
  QString fImageMask;
  QString fFileToLoad;
  QColor fPaneColor;
  bool fShown = false;
  QSet<QAction*> fPending;
  // Made on first use; a dialog it was shown over may take it along.
  QPointer<THelpWindow> fHelp;
  TFileDialogs* fDialogs = nullptr;
  TfPrefs* fPrefs = nullptr;
  TfBMEdit* fBookmarkEditor = nullptr;
  std::unique_ptr<QPrinter> fPrinter;
  // A delete or a drop is under way: commands that change files wait.
  bool fBusy = false;
};

