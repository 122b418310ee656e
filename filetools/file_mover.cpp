/*
 * Runs a stay-on-top window for picking files in a source folder and moving, copying, deleting or
 * renaming them, with the browser's current folder as the target. The drive combo and the folder
 * tree choose the source. Each change sets fSource, puts it in the title and rereads the file list
 * through ReadFileList. Buttons and popup-menu entries run their work through RunShowingErrors.
 * PreviewClick hides every viewer, then picks one by file type and fits it into the square preview
 * box. The start folder comes from the "SourceDir" setting on each show, and Set Path writes it
 * back.
 */
#include "filetools/file_mover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "files/browser_link.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "files/file_ops.h"
#include "files/folder_tree.h"
#include "files/file_item.h"
#include "files/list_folder.h"
#include "filetools/search_volumes.h"
#include "platform/avi_player.h"
#include "platform/gif_view.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/led.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/picture_view.h"
#include "platform/question_box.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"
#include "view/pg_image.h"
#include "view/view_layout.h"

namespace {

// Side of the square preview box in pixels; every viewer is centred within it.
constexpr int kPreviewSide = 145;
constexpr int kHelpContext = 130;
// Used when there is no browser or the browser's image mask is empty.
const QString kDefaultMask = QStringLiteral("*.jpg;*.gif;*.bmp;*.ico;");

// 640 and 480 give " (640 x 480)", which is appended to the size text in panel 1.
QString PictureSizeText(int width, int height) {
  return QStringLiteral(" (") + QString::number(width) + QStringLiteral(" x ") + QString::number(height) +
         QLatin1Char(')');
}

}  // namespace

// `browser` and `dialogs` may be null; every method that uses them checks first.
TfSelectFiles::TfSelectFiles(TBrowserLink* browser, TFileDialogs* dialogs, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      fBrowser(browser),
      fDialogs(dialogs) {
  setObjectName(QStringLiteral("TfSelectFiles"));
  setWindowTitle(QStringLiteral("Moving Files..."));

  auto* select = new QLabel(QStringLiteral("SELECT"), this);
  select->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  auto* sourceLabel = new QLabel(QStringLiteral("SOURCE DIRECTORY"), this);
  sourceLabel->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
  auto* sizeLabel = new QLabel(QStringLiteral("File Size"), this);
  sizeLabel->setStyleSheet(QStringLiteral("color: teal"));

  FileListBox1 = new QListWidget(this);
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListBox1->setMinimumSize(177, 289);
  DriveComboBox1 = new QComboBox(this);
  // One entry per distinct mount root; pseudo file systems are skipped and findText keeps
  // duplicate roots out.
  for (const TMountedVolume& v : MountedVolumes())
    if (!IsPseudoFileSystem(v.fsType) && DriveComboBox1->findText(v.root) < 0) DriveComboBox1->addItem(v.root);
  DirectoryListBox1 = new TFolderTree(this);

  auto button = [this](const char* text, const char* hint) {
    auto* b = new QPushButton(QString::fromLatin1(text), this);
    b->setFlat(true);
    b->setFixedSize(65, 17 + 6);
    b->setToolTip(QString::fromLatin1(hint));
    return b;
  };
  btnAll = button("All", "Select All");
  btnNone = button("None", "Select None");
  btnUpdate = button("Update", "Update Source Directory File List");
  btnMove = button("Move", "Move selected files to Target Directory");
  btnCopy = button("Copy", "Copy selected files to Target Directory");
  btnDelete = button("Delete", "Delete selected files from Source Directory");
  btnRename = button("Rename", "Delete selected files from Source Directory");
  btnPreview = button("Preview", "Preview selected file (when Auto Preview is off)");
  btnSetPath = button("Set Path", "Save Source Directory path");
  btnHelp = button("Help", "Help for Graphic File Manager");
  btnClose = button("Close", "Close Graphic File Manager screen");
  AutoPreview = new QCheckBox(QStringLiteral("A Preview"), this);
  // Auto preview starts on and auto update starts off; closing the window turns auto update off
  // again.
  AutoPreview->setChecked(true);
  AutoUpdate = new QCheckBox(QStringLiteral("A Update"), this);

  PreviewBox = new QFrame(this);
  PreviewBox->setFixedSize(kPreviewSide, kPreviewSide);
  Image1 = new TPictureView(PreviewBox);
  GIFImage1 = new TGifView(PreviewBox);
  PGImage1 = new TPGImage(PreviewBox);
  // The general viewer keeps the picture's aspect ratio, centred, within the whole box.
  PGImage1->SetStretch(sAlwaysKAR);
  PGImage1->SetCenter(true);
  PGImage1->setGeometry(0, 0, kPreviewSide, kPreviewSide);
  // Every viewer starts hidden, including the AVI player, which is only created on first use.
  HidePreviewControls();
  ALed1 = new TALed(this);

  StatusBar1 = new TStatusPanels(this);
  // Panel 0 shows the destination folder and panel 1 the size or "Loading" text of the previewed
  // file.
  StatusBar1->AddTextPanel(286);
  StatusBar1->AddTextPanel(150);

  auto* buttons = new QGridLayout;
  const QList<QPushButton*> all = {btnAll, btnNone, btnUpdate, btnMove, btnCopy, btnDelete,
                                   btnRename, btnPreview, btnSetPath, btnHelp, btnClose};
  // Buttons fill six rows per column: the eleven give six in column 0 and five in column 1, so
  // Help (index 9) lands at row 3, column 1.
  for (int i = 0; i < all.size(); ++i) buttons->addWidget(all[i], i % 6, i / 6);
  auto* grid = new QGridLayout(this);
  grid->addWidget(select, 0, 0);
  grid->addWidget(sourceLabel, 0, 1);
  grid->addWidget(FileListBox1, 1, 0, 4, 1);
  grid->addWidget(DriveComboBox1, 1, 1);
  grid->addWidget(DirectoryListBox1, 2, 1);
  grid->addLayout(buttons, 3, 1);
  auto* checks = new QHBoxLayout;
  checks->addWidget(AutoPreview);
  checks->addWidget(AutoUpdate);
  checks->addWidget(sizeLabel);
  checks->addWidget(ALed1);
  grid->addLayout(checks, 4, 1);
  grid->addWidget(PreviewBox, 1, 2, 3, 1, Qt::AlignTop);
  grid->addWidget(new QLabel(QStringLiteral("Destination Directory"), this), 5, 0);
  grid->addWidget(StatusBar1, 6, 0, 1, 3);

  FilePopup = new QMenu(this);
  auto entry = [this](QMenu* menu, const char* text, const std::function<void()>& body) {
    // Each menu action runs its work through RunShowingErrors, as the buttons below do.
    connect(menu->addAction(QString::fromLatin1(text)), &QAction::triggered, this, [body] { RunShowingErrors(body); });
  };
  entry(FilePopup, "Update", [this] { UpdateClick(); });
  entry(FilePopup, "Move", [this] { MoveClick(false); });
  entry(FilePopup, "Copy", [this] { MoveClick(true); });
  entry(FilePopup, "Delete", [this] { DeleteClick(); });
  entry(FilePopup, "Rename", [this] { RenameClick(); });
  entry(FilePopup, "Preview", [this] { PreviewClick(); });
  FilePopup->addSeparator();
  entry(FilePopup, "Image Properties...", [this] { ImagePropertiesClick(); });
  entry(FilePopup, "File Attributes...", [this] { FileAttributesClick(); });
  FileListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FileListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { FilePopup->popup(FileListBox1->viewport()->mapToGlobal(at)); });
  FolderPopup = new QMenu(this);
  entry(FolderPopup, "Add Folder...", [this] { AddFolderClick(); });
  entry(FolderPopup, "Delete Folder", [this] { DeleteFolderClick(); });
  DirectoryListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DirectoryListBox1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { FolderPopup->popup(DirectoryListBox1->viewport()->mapToGlobal(at)); });

  auto click = [this](QPushButton* b, const std::function<void()>& body) {
    connect(b, &QPushButton::clicked, this, [body] { RunShowingErrors(body); });
  };
  click(btnAll, [this] { SelectAllClick(); });
  click(btnNone, [this] { SelectNoneClick(); });
  click(btnUpdate, [this] { UpdateClick(); });
  click(btnMove, [this] { MoveClick(false); });
  click(btnCopy, [this] { MoveClick(true); });
  click(btnDelete, [this] { DeleteClick(); });
  click(btnRename, [this] { RenameClick(); });
  click(btnPreview, [this] { PreviewClick(); });
  click(btnSetPath, [this] { SetPathClick(); });
  // Help does not open help itself; it emits HelpRequested with kHelpContext.
  click(btnHelp, [this] { emit HelpRequested(kHelpContext); });
  connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
  // A single click previews the file only while "A Preview" is checked.
  connect(FileListBox1, &QListWidget::itemClicked, this, [this] {
    if (AutoPreview->isChecked()) RunShowingErrors([this] { PreviewClick(); });
  });
  connect(DirectoryListBox1, &TFolderTree::FolderChanged, this, [this] {
    const QString folder = DirectoryListBox1->SelectedFolder();
    // An empty folder or the current source is ignored, so selecting the same folder again does
    // not reread the list.
    if (folder.isEmpty() || folder == fSource) return;
    fSource = folder;
    setWindowTitle(fSource);
    RunShowingErrors([this] { ReadFileList(); });
  });
  // SetSourceFolder's result is ignored here: a root the tree cannot select leaves the source as
  // it was.
  connect(DriveComboBox1, &QComboBox::activated, this,
          [this](int index) { SetSourceFolder(DriveComboBox1->itemText(index)); });
}

// The source is the tree's own selected folder, not the argument; a folder the tree cannot select
// changes nothing and returns false.
bool TfSelectFiles::SetSourceFolder(const QString& folder) {
  if (!DirectoryListBox1->SelectFolder(folder)) return false;
  fSource = DirectoryListBox1->SelectedFolder();
  setWindowTitle(fSource);
  ReadFileList();
  return true;
}

// Only shown in panel 0; MoveClick takes its target from the browser, not from this panel.
void TfSelectFiles::SetDestination(const QString& folder) { StatusBar1->SetPanelText(0, folder); }

// Each show rereads the stored SourceDir, with the home folder as default and as fallback when it
// cannot be selected, and takes the destination from the browser.
void TfSelectFiles::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RunShowingErrors([this] {
    const QString stored = ReadSetting(SettingsKey, QStringLiteral("SourceDir"), QDir::homePath());
    if (!SetSourceFolder(stored)) SetSourceFolder(QDir::homePath());
    if (fBrowser) SetDestination(fBrowser->CurrentFolder());
  });
}

// Closing stops and hides a playing AVI, turns auto update off and clears the still picture.
void TfSelectFiles::closeEvent(QCloseEvent* event) {
  if (fAVIPlay1) {
    fAVIPlay1->Stop();
    fAVIPlay1->hide();
  }
  AutoUpdate->setChecked(false);
  Image1->Clear();
  Image1->hide();
  QWidget::closeEvent(event);
}

void TfSelectFiles::keyPressEvent(QKeyEvent* event) {
  // Delete deletes only while the file list has focus; every other key gets the default handling.
  if (event->key() == Qt::Key_Delete && FileListBox1->hasFocus()) {
    RunShowingErrors([this] { DeleteClick(); });
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfSelectFiles::ReadFileList() {
  // The list is cleared first, so an empty source or an unreadable folder leaves it empty.
  FileListBox1->clear();
  if (fSource.isEmpty()) return;
  const QString mask = fBrowser && !fBrowser->ImageMask().isEmpty() ? fBrowser->ImageMask() : kDefaultMask;
  std::vector<TFileItem> items;
  try {
    items = ReadFolderItems(fSource, mask, false);
  } catch (const EListFolder&) {
    // A folder that cannot be read lists nothing.
  }
  QStringList names;
  names.reserve(qsizetype(items.size()));
  for (const TFileItem& item : items) names << item.caption;
  // Sorted without regard to case, so the list's order is not the folder's order.
  names.sort(Qt::CaseInsensitive);
  FileListBox1->addItems(names);
}

QStringList TfSelectFiles::FileNames() const {
  QStringList names;
  for (int i = 0; i < FileListBox1->count(); ++i) names << FileListBox1->item(i)->text();
  return names;
}

// Selects every item whose text is in `names` without clearing earlier selections; the current
// item ends on the last match.
void TfSelectFiles::SelectNames(const QStringList& names) {
  for (int i = 0; i < FileListBox1->count(); ++i) {
    QListWidgetItem* item = FileListBox1->item(i);
    if (!names.contains(item->text())) continue;
    item->setSelected(true);
    // Moves the current item without changing the selection.
    FileListBox1->setCurrentItem(item, QItemSelectionModel::Current);
  }
}

QString TfSelectFiles::FocusedName() const {
  const QListWidgetItem* item = FileListBox1->currentItem();
  return item ? item->text() : QString();
}

QString TfSelectFiles::PathOf(const QString& name) const { return IncludeBackslash(fSource) + name; }

QStringList TfSelectFiles::SelectedNames() const {
  QStringList names;
  for (int i = 0; i < FileListBox1->count(); ++i)
    if (FileListBox1->item(i)->isSelected()) names << FileListBox1->item(i)->text();
  return names;
}

void TfSelectFiles::SelectAllClick() { FileListBox1->selectAll(); }

void TfSelectFiles::SelectNoneClick() { FileListBox1->clearSelection(); }

// After the reread, the same name is focused again and scrolled to the top if it still exists; a
// leftover "Loading" text in panel 1 is cleared first.
void TfSelectFiles::UpdateClick() {
  const QString focused = FocusedName();
  if (StatusBar1->PanelText(1).startsWith(QStringLiteral("Loading"))) StatusBar1->SetPanelText(1, QString());
  ReadFileList();
  if (focused.isEmpty()) return;
  const QList<QListWidgetItem*> found = FileListBox1->findItems(focused, Qt::MatchExactly);
  if (found.isEmpty()) return;
  FileListBox1->setCurrentItem(found.front());
  FileListBox1->scrollToItem(found.front(), QAbstractItemView::PositionAtTop);
}

void TfSelectFiles::MoveClick(bool copy) {
  const QStringList names = SelectedNames();
  // Needs a selection and a browser whose current folder is not empty; otherwise nothing happens.
  if (names.isEmpty() || !fBrowser) return;
  const QString target = fBrowser->CurrentFolder();
  if (target.isEmpty()) return;
  QStringList paths;
  for (const QString& name : names) paths << PathOf(name);
  const QString moved = MoveFilesInto(paths, target, copy, this);
  ReadFileList();
  // When MoveFilesInto returns a name, the browser shows that file in the target folder; otherwise
  // it only refreshes.
  if (moved.isEmpty())
    fBrowser->RefreshList();
  else
    fBrowser->ShowInList(IncludeBackslash(target) + moved);
}

// Hides every viewer so that only the one chosen next shows; a playing AVI is stopped and GIF
// animation is turned off.
void TfSelectFiles::HidePreviewControls() {
  if (fAVIPlay1) {
    fAVIPlay1->Stop();
    fAVIPlay1->hide();
  }
  PGImage1->hide();
  Image1->hide();
  GIFImage1->SetAnimate(false);
  GIFImage1->hide();
}

// The control is centred in the box.
void TfSelectFiles::PlaceInBox(QWidget* control, int width, int height) {
  // A 100 × 60 control lands at (22, 42): (145 − 100) / 2 and (145 − 60) / 2.
  control->setGeometry((kPreviewSide - width) / 2, (kPreviewSide - height) / 2, width, height);
}

// FitIntoSquare gives the size for a side of kPreviewSide; the result is then centred.
void TfSelectFiles::FitPreview(QWidget* control, QSize picture) {
  const TSize fitted = FitIntoSquare(picture.width(), picture.height(), kPreviewSide);
  PlaceInBox(control, fitted.width, fitted.height);
}

void TfSelectFiles::PreviewClick() {
  const QString name = FocusedName();
  if (name.isEmpty()) return;
  const QString path = PathOf(name);
  const qint64 size = FileSizeOf(path);
  // A negative size shows as 0.
  StatusBar1->SetPanelText(1, SizeText(std::max<qint64>(size, 0)) + QLatin1Char('K'));
  ALed1->SetLit(true);
  // The LED goes out when the method leaves, also when a load throws.
  const auto ledOff = qScopeGuard([this] { ALed1->SetLit(false); });
  HidePreviewControls();
  const QString type = FileTypeOf(name);
  if (type == QLatin1String("AVI")) {
    // The player is made once and kept. It first fills the box and is refitted when its frame size
    // becomes known.
    if (!fAVIPlay1) {
      fAVIPlay1 = new TAviPlayer(PreviewBox);
      connect(fAVIPlay1, &TAviPlayer::FrameSizeKnown, this, [this](QSize frame) { FitPreview(fAVIPlay1, frame); });
    }
    PlaceInBox(fAVIPlay1, kPreviewSide, kPreviewSide);
    fAVIPlay1->Open(path);
    fAVIPlay1->show();
    fAVIPlay1->Play();
  } else if (type == QLatin1String("GIF") ||
             (IsComposedAnimationType(type) && GIFImage1->LoadAnimation(path, PreviewBox->palette().window().color()))) {
    // A WebP or JPEG XL animation plays like a GIF; a still one is a picture.
    PlaceInBox(GIFImage1, kPreviewSide, kPreviewSide);
    // GIF is loaded here. A WebP or JPEG XL was already loaded by LoadAnimation in the condition.
    // When that load fails, it falls through to the general viewer in the last branch.
    if (type == QLatin1String("GIF")) GIFImage1->LoadFromFile(path);
    const QSize picture = GIFImage1->PictureSize();
    // Pictures larger than the box are fitted into it; smaller ones keep their own size, centred.
    if (picture.width() > kPreviewSide || picture.height() > kPreviewSide)
      FitPreview(GIFImage1, picture);
    else
      PlaceInBox(GIFImage1, picture.width(), picture.height());
    GIFImage1->show();
    // Animation runs only when the file has more than one frame.
    if (GIFImage1->HasSeveralFrames()) GIFImage1->SetAnimate(true);
  } else if (type == QLatin1String("WMF") || type == QLatin1String("ICO")) {
    try {
      PlaceInBox(Image1, kPreviewSide, kPreviewSide);
      Image1->LoadFromFile(path);
      const QSize picture = Image1->PictureSize();
      StatusBar1->SetPanelText(1, StatusBar1->PanelText(1) + PictureSizeText(picture.width(), picture.height()));
      if (picture.width() <= kPreviewSide && picture.height() <= kPreviewSide)
        PlaceInBox(Image1, picture.width(), picture.height());
      else
        FitPreview(Image1, picture);
      Image1->show();
    } catch (...) {
      // Load errors are handled here and never rethrown: an empty file shows as still loading, any
      // other failure gets a message.
      if (size < 1)
        StatusBar1->SetPanelText(1, QStringLiteral("Loading ") + name);
      else
        ShowMessage(QStringLiteral("Error reading image file"), this);
    }
  } else {
    try {
      PGImage1->LoadFromFile(path);
    } catch (...) {
      // A file still being written (empty so far) is not an error yet.
      if (size >= 1) throw;
      StatusBar1->SetPanelText(1, QStringLiteral("Loading ") + name);
      return;
    }
    // The picture's pixel dimensions are appended after the size text set above.
    StatusBar1->SetPanelText(1, StatusBar1->PanelText(1) +
                                    PictureSizeText(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight()));
    PGImage1->show();
  }
}

void TfSelectFiles::DeleteClick() {
  const QString focused = FocusedName();
  // A focused item is required even though the deletion takes every selected name.
  if (focused.isEmpty()) {
    ShowMessage(QStringLiteral("You need to click on a file name first"), this);
    return;
  }
  const QStringList names = SelectedNames();
  // Asks when there is no browser, or when the browser says to ask.
  const bool ask = !fBrowser || fBrowser->AsksBeforeDeleting();
  if (ask) {
    const QString question = names.size() == 1
                                 ? QStringLiteral("Delete file ") + DisplayFileName(PathOf(focused)) + QLatin1Char('?')
                                 : QStringLiteral("Delete selected files?");
    if (!AskYesNo(question, TQuestionKind::Information, this)) return;
  }
  THourGlass hourGlass;
  QStringList paths;
  for (const QString& name : names) paths << PathOf(name);
  // With no browser, deletion mode 0 is used.
  DeleteFiles(paths, fBrowser ? fBrowser->DeletionMode() : 0, {}, this);
  ReadFileList();
  Image1->Clear();
}

void TfSelectFiles::RenameClick() {
  const QStringList names = SelectedNames();
  // Two or more selected files are refused; the rename acts on the focused name.
  if (names.size() >= 2) {
    ShowMessage(QStringLiteral("You must select a single file for this function"), this);
    return;
  }
  const QString focused = FocusedName();
  if (focused.isEmpty()) {
    ShowMessage(QStringLiteral("You must click on a file"), this);
    return;
  }
  QString newName;
  if (!fDialogs || !fDialogs->AskNewName(focused, &newName)) return;
  if (!RenameInFolder(fSource, focused, newName)) ShowMessage(QStringLiteral("Error changing name"), this);
  // The list is reread even after a failed rename, and errors from that reread are ignored.
  RunIgnoringErrors([this] { ReadFileList(); });
}

void TfSelectFiles::FileAttributesClick() {
  const QString focused = FocusedName();
  if (focused.isEmpty() || !fDialogs) return;
  EditFileAttributes(*fDialogs, PathOf(focused), this);
}

void TfSelectFiles::ImagePropertiesClick() {
  const QString focused = FocusedName();
  if (focused.isEmpty() || !fDialogs) return;
  fDialogs->ShowImageProperties(PathOf(focused));
}

void TfSelectFiles::SetPathClick() {
  // Stores the current source as the folder showEvent selects next time.
  WriteSetting(SettingsKey, QStringLiteral("SourceDir"), fSource);
  ShowMessage(QStringLiteral("Saved default as ") + fSource, this);
}

void TfSelectFiles::AddFolderClick() {
  QString name;
  if (!fDialogs || !fDialogs->AskNewFolder(IncludeBackslash(fSource), &name)) return;
  const QString folder = IncludeBackslash(fSource) + name;
  // Empty names and names containing '/' are refused before MakeFolder is tried.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || !MakeFolder(folder)) {
    ShowWarningMessage(QStringLiteral("Cannot create directory"), this);
    return;
  }
  // The tree is reread so it can select the new folder, which then becomes the source.
  DirectoryListBox1->Reread();
  SetSourceFolder(folder);
}

void TfSelectFiles::DeleteFolderClick() {
  const QString folder = fSource;
  if (folder.isEmpty()) return;
  if (!AskYesNo(QStringLiteral("Delete folder ") + folder + QLatin1Char('?'), TQuestionKind::Confirmation, this))
    return;
  // The list stays on the folder when it cannot be removed.
  if (!RemoveFolder(folder)) {
    ShowWarningMessage(QStringLiteral("Cannot remove directory"), this);
    return;
  }
  DirectoryListBox1->Reread();
  // After removal, the source moves to the volume root of the removed folder's parent.
  SetSourceFolder(VolumeRootOf(QFileInfo(folder).absolutePath()));
}
