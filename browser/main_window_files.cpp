// The browser's commands that change files and folders or hand a file to an
// editor: delete, rename, attributes, image properties, files dropped from
// other programs, new and deleted folders, wallpaper, external editors.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

#include "browser/editor_command.h"
#include "browser/image_pane.h"
#include "browser/main_window.h"
#include "browser/preferences.h"
#include "files/file_commands.h"
#include "files/file_dialogs.h"
#include "files/file_list_view.h"
#include "files/file_names.h"
#include "files/file_ops.h"
#include "files/folder_tree.h"
#include "files/list_drag.h"
#include "platform/detached_process.h"
#include "platform/file_url.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/question_box.h"
#include "platform/settings_store.h"
#include "platform/status_panels.h"

namespace {

// Clears a flag when the scope ends, also by an exception.
class TBusyFlag {
 public:
  // Setting the flag makes DeleteClick, RenameClick and DropFiles return at once while the guard
  // lives; a second guard on the same flag would clear it when the inner one ends, while the outer
  // is still alive.
  explicit TBusyFlag(bool& flag) : fFlag(flag) { fFlag = true; }
  ~TBusyFlag() { fFlag = false; }
  TBusyFlag(const TBusyFlag&) = delete;
  TBusyFlag& operator=(const TBusyFlag&) = delete;

 private:
  bool& fFlag;
};

// The local files of a drop from another program (whole paths, any length).
QStringList DroppedPaths(const QMimeData* mime) {
  // Yields an empty list for no data, for a drag from the program's own list (IsListDrag) or for
  // data without URLs; an empty list means the drag is refused.
  QStringList paths;
  if (!mime || IsListDrag(mime) || !mime->hasUrls()) return paths;
  for (const QUrl& url : mime->urls()) {
    const QString path = LocalPathOfUrl(url);
    // A URL that LocalPathOfUrl turns into "" is skipped, so a drag of only such URLs is refused
    // as a whole.
    if (!path.isEmpty()) paths << path;
  }
  return paths;
}

const QString kNoSelection = QStringLiteral("You need to click on a file name first");

}  // namespace

void TForm1::ConnectFileCommands() {
  // Wraps each member handler in RunShowingErrors; the member pointer is copied into the slot, so
  // the helper's own lambda can end after connecting.
  auto on = [this](QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this, [this, handler] { RunShowingErrors([&] { (this->*handler)(); }); });
  };
  // The main-menu entry and the list-menu entry share one handler, as do the pairs below.
  for (QAction* a : {DeleteFile1, DeleteFiles1}) on(a, &TForm1::DeleteClick);
  for (QAction* a : {RenameFile1, RenameFile2}) on(a, &TForm1::RenameClick);
  for (QAction* a : {FileAttributes1, FileAttributes2}) on(a, &TForm1::FileAttributesClick);
  on(ImageProperties1, &TForm1::ImagePropertiesClick);
  on(AddFolder1, &TForm1::AddFolderClick);
  on(DeleteFolder1, &TForm1::DeleteFolderClick);
  for (QAction* a : {InExternalEditor1, OpenExternalEditor1, EditWithExternal1}) on(a, &TForm1::EditExternalClick);
  on(SetPreferences1, &TForm1::SetPreferencesClick);
  on(AddBookmark1, &TForm1::AddBookmarkClick);
  on(EditBookmarks1, &TForm1::EditBookmarksClick);
  on(PrinterSetup1, &TForm1::PrinterSetupClick);
  on(PrintDirectoryListings1, &TForm1::PrintDirectoryListingsClick);
  // Each style entry acts only with exactly one selected item; with none or several it does
  // nothing and shows no message.
  const std::pair<QAction*, TWallpaperStyle> wallpapers[] = {
      {Centered1, TWallpaperStyle::Centered}, {Tiled1, TWallpaperStyle::Tiled}, {Stretched1, TWallpaperStyle::Stretched}};
  for (const auto& [action, style] : wallpapers) {
    // The init-capture copies the structured binding, which a lambda could not capture directly
    // before C++20.
    connect(action, &QAction::triggered, this, [this, style = style] {
      RunShowingErrors([&] {
        if (SingleSelection()) SetWallpaper(PathOfItem(SLV1->FirstSelectedRow()), style);
      });
    });
  }
  // An empty path with None removes the wallpaper; SetWallpaper asks for no conversion in that
  // case.
  connect(RemoveWallpaper1, &QAction::triggered, this,
          [this] { RunShowingErrors([this] { SetWallpaper(QString(), TWallpaperStyle::None); }); });
}

void TForm1::PauseSlideshow() { Timer1->stop(); }

void TForm1::ResumeSlideshow() {
  // Restarts only when SlideshowRunning holds, with an interval of seconds × 1000 ms, e.g. 5 in
  // the box gives 5000 ms.
  if (SlideshowRunning()) Timer1->start(Seconds->value() * 1000);
}

QString TForm1::SingleSelectedPath() {
  // Callers test the result with isEmpty, since the message has already been shown here.
  if (!SingleSelection()) {
    ShowMessage(kNoSelection, this);
    return QString();
  }
  return PathOfItem(SLV1->FirstSelectedRow());
}

void TForm1::DeleteClick() {
  // A delete or drop already under way makes a second delete return without a message.
  if (fBusy) return;
  const std::vector<int> rows = SLV1->SelectedRows();
  if (rows.empty()) {
    ShowMessage(kNoSelection, this);
    return;
  }
  // The files asked about are the files deleted: a slideshow moving on
  // behind the question must not change them.
  QStringList paths;
  // Paths are taken before pausing and before the question, from the selection as it was when the
  // command came.
  for (int row : rows) paths << PathOfItem(row);
  PauseSlideshow();
  // The flag lasts to the end of the method, through the question, the deletion and the relisting.
  const TBusyFlag busy(fBusy);
  if (ConfirmDeletions) {
    // One file names its caption, e.g. "Delete file a.jpg?"; several get a general question.
    const QString question = paths.size() == 1 ? QStringLiteral("Delete file ") + DisplayFileName(SLV1->Caption(rows.front())) + QLatin1Char('?')
                                               : QStringLiteral("Delete selected files?");
    // Answering No resumes the slideshow that was paused above.
    if (!AskYesNo(question, TQuestionKind::Information, this)) {
      ResumeSlideshow();
      return;
    }
  }
  {
    THourGlass hourGlass;
    // The callback writes each file's name into status panel 3 as DeleteFiles reaches it.
    DeleteFiles(
        paths, DeleteMode,
        [this](const QString& path) { SB1->SetPanelText(3, QStringLiteral("Deleting ") + DisplayFileName(path)); }, this);
    // A load queued before the delete finds nothing to show.
    fFileToLoad.clear();
    RightMain->ClearFileToLoad();
    SB1->SetPanelText(3, QStringLiteral("Updating..."));
    // The list is built again and sorted by the current column, so deleted rows disappear.
    RunIgnoringErrors([this] { ListFolder(SLV1, TreeFolder(), SB1); });
    SortList();
  }
  SB1->SetPanelText(3, QString());
  ResumeSlideshow();
}

void TForm1::RenameClick() {
  // Unlike attributes and properties, a missing or multiple selection returns here without a
  // message.
  if (fBusy || !fDialogs || !SingleSelection()) return;
  const int row = SLV1->FirstSelectedRow();
  const QString oldName = SLV1->Caption(row);
  QString newName;
  if (!fDialogs->AskNewName(oldName, &newName)) return;
  RunShowingMessage(
      [&] {
        // On failure the caption keeps the old name; on success only that row's caption changes,
        // without relisting or sorting.
        if (!RenameInFolder(TreeFolder(), oldName, newName)) {
          ShowMessage(QStringLiteral("Error changing name"), this);
          return;
        }
        SLV1->SetCaption(row, newName);
      },
      QStringLiteral("Error renaming file"));
}

void TForm1::FileAttributesClick() {
  // fDialogs stays null until SetFileDialogs, and the command does nothing until then.
  if (!fDialogs) return;
  const QString path = SingleSelectedPath();
  if (!path.isEmpty()) EditFileAttributes(*fDialogs, path, this);
}

void TForm1::ImagePropertiesClick() {
  if (!fDialogs) return;
  const QString path = SingleSelectedPath();
  if (!path.isEmpty()) fDialogs->ShowImageProperties(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Each move re-checks the same test, so the proposed action is accepted only for drops that
  // carry local paths.
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QStringList paths = DroppedPaths(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  // The program that dragged waits for the drop to end: the moves start
  // once it has.
  QTimer::singleShot(0, this, [this, paths] { RunShowingErrors([&] { DropFiles(paths); }); });
}

void TForm1::DropFiles(const QStringList& paths) {
  // A drop arriving during a delete or another drop is ignored.
  if (fBusy) return;
  const QString folder = TreeFolder();
  if (folder.isEmpty()) return;
  QString moved;
  {
    // The flag covers only the moves; the relisting below runs after it is cleared.
    const TBusyFlag busy(fBusy);
    moved = MoveFilesInto(paths, folder, false, this);
  }
  // The list falls back to the first column, ascending, before ShowListedFile sorts it.
  SortColumn = 0;
  SortAscending = true;
  ShowListedFile(moved);
}

void TForm1::ShowListedFile(const QString& name) {
  RunIgnoringErrors([this] { ListFolder(SLV1, TreeFolder(), SB1); });
  SortList();
  if (name.isEmpty()) return;
  // The file itself, else the first whose name begins with it.
  int found = -1;
  // The exact pass comes first: for "cat" with rows "cat.jpg" then "cat", the row "cat" wins even
  // though "cat.jpg" comes earlier.
  for (int row = 0; row < SLV1->Count() && found < 0; ++row)
    if (SLV1->Caption(row) == name) found = row;
  for (int row = 0; row < SLV1->Count() && found < 0; ++row)
    if (SLV1->Caption(row).startsWith(name)) found = row;
  if (found < 0) return;
  SLV1->FocusAndSelect(found);
  const QString path = PathOfItem(found);
  // A file already queued for loading is not loaded again.
  if (FileToLoad() != path) LoadFile(path);
  LastSelectedName = path;
}

void TForm1::ShowInList(const QString& path) {
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  // A file in the folder already shown needs no change in the tree.
  bool listed = folder == TreeFolder();
  if (!listed) {
    // The tree's signals are blocked while it changes folder, and the listing is done below
    // instead.
    const QSignalBlocker blocker(STV1);
    listed = STV1->SelectFolder(folder);
  }
  if (listed) {
    // Clears the old selection so that only the found file ends up selected.
    SLV1->SelectNone();
    ShowListedFile(info.fileName());
  }
  // A file the list does not show (another type, a folder the tree cannot
  // reach) is still shown in the pane.
  if (FileToLoad() != path) LoadFile(path);
}

void TForm1::AddFolderClick() {
  if (!fDialogs || TreeFolder().isEmpty()) return;
  // The separator from IncludeBackslash lets parent + name form the new folder's path.
  const QString parent = IncludeBackslash(TreeFolder());
  QString name;
  if (!fDialogs->AskNewFolder(parent, &name)) return;
  const QString folder = parent + name;
  // A name IsValidNewName rejects and a failed MakeFolder give the same warning.
  if (!IsValidNewName(name) || !MakeFolder(folder)) {
    ShowWarningMessage(QStringLiteral("Cannot create directory ") + DisplayFileName(folder), this);
    return;
  }
  THourGlass hourGlass;
  // The tree is read again so that the new folder exists in it before it is selected.
  STV1->Reread();
  STV1->SelectFolder(folder);
}

void TForm1::DeleteFolderClick() {
  const QString folder = TreeFolder();
  if (folder.isEmpty()) return;
  if (!AskYesNo(QStringLiteral("Delete folder ") + DisplayFileName(folder) + QLatin1Char('?'),
                TQuestionKind::Confirmation, this))
    return;
  // The tree leaves the folder first: the top of its volume is selected.
  STV1->SelectFolder(VolumeRootOf(folder));
  THourGlass hourGlass;
  const bool removed = RemoveFolder(folder);
  // The tree is reread whether or not the removal worked.
  STV1->Reread();
  if (!removed) ShowMessage(QStringLiteral("Directory can't be deleted - there might be files in it!"), this);
}

void TForm1::SetWallpaper(const QString& file, TWallpaperStyle style) {
  if (!DesktopWallpaperAvailable()) {
    ShowMessage(QStringLiteral("This desktop offers no wallpaper setting that Vistamo can change."), this);
    return;
  }
  QString picture = file;
  // Removal skips conversion, and so does a file WallpaperUsableAsIs accepts; any other file needs
  // a Yes first.
  if (style != TWallpaperStyle::None && !WallpaperUsableAsIs(file)) {
    if (!AskYesNo(QStringLiteral("I need a BMP (bitmap) file to set the wallpaper. Can I create a new bitmap file and "
                                 "store it in the current directory to proceed?"),
                  TQuestionKind::Confirmation, this))
      return;
    {
      THourGlass hourGlass;
      // From here the converted file, not the chosen one, goes to SetDesktopWallpaper.
      picture = ConvertForWallpaper(file);
    }
    SLV1->viewport()->update();
  }
  if (!SetDesktopWallpaper(picture, style)) ShowMessage(QStringLiteral("Error setting the wallpaper"), this);
}

void TForm1::EditExternalClick() {
  const QString path = SingleSelectedPath();
  if (path.isEmpty()) return;
  const QString type = FileTypeOf(FileNameOf(path));
  const QString extension = type.isEmpty() ? QString() : QLatin1Char('.') + type;
  static const QStringList kTypes = {QStringLiteral("JPG"), QStringLiteral("GIF"), QStringLiteral("BMP"),
                                     QStringLiteral("ICO")};
  // Only these four types have an editor setting; any other type stops with a message.
  if (!kTypes.contains(type)) {
    ShowMessage(QStringLiteral("File type of ") + extension + QStringLiteral(" not supported"), this);
    return;
  }
  // The setting's name is the type plus " Editor", e.g. "JPG Editor".
  const QString command = ReadSetting(SettingsKey, type + QStringLiteral(" Editor"), QString());
  // The command is a program with its own arguments; the file is one more
  // argument, never part of a shell line.
  QStringList arguments = EditorCommandParts(command);
  if (arguments.isEmpty()) {
    ShowMessage(QStringLiteral("You need to select a ") + type + QStringLiteral(" editor under File/Set Preferences..."),
                this);
    // After the message the preferences dialog opens; the edit is not tried again afterwards.
    SetPreferencesClick();
    return;
  }
  // The first part is the program; the rest are its arguments, with the file's path added last.
  const QString program = arguments.takeFirst();
  if (!StartDetached(program, arguments << path)) ShowMessage(QStringLiteral("Cannot start ") + program, this);
}

void TForm1::SetPreferencesClick() {
  // Cancelling the dialog leaves the delete settings, the mask and the list as they were.
  if (fPrefs->exec() != QDialog::Accepted) return;
  DeleteMode = fPrefs->DeleteMode();
  ConfirmDeletions = fPrefs->ConfirmDeletions();
  BuildImageMask();
  // The mask may have changed, so the folder is listed again and sorted.
  RunIgnoringErrors([this] { ListFolder(SLV1, TreeFolder(), SB1); });
  SortList();
}
