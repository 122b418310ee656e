// The browser's folder tree and file list: listing, sorting, selection.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "files/list_folder.h"
#include "browser/main_window.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/menu_state.h"
#include "platform/message_box.h"

// Only a non-empty path that exists as a directory is listed. Otherwise it returns before touching
// the list, so the rows from the previous folder stay.
void TForm1::STV1Change() {
  const QString folder = TreeFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  // A folder that cannot be read leaves the list empty without a message.
  RunIgnoringErrors([&] {
    // Sorting runs right after listing so the new rows take the current SortColumn and
    // SortAscending. Any error from either step is dropped, not only a read error.
    ListFolder(SLV1, folder, SB1);
    SortList();
  });
}

void TForm1::SortList() {
  RunShowingMessage([this] { SLV1->AlphaSort(SortColumn, SortAscending); }, QStringLiteral("Error sorting items"));
  // The header indicator is set after the sort call returns, from the same two fields the sort
  // used.
  SLV1->ShowSortIndicator(SortColumn, SortAscending);
}

void TForm1::SLV1ColumnClick(int column) {
  // Clicking the sorted column flips its direction, and any other column starts ascending. For
  // example, with column 2 ascending, a click on 2 gives descending, and a later click on 0 gives
  // column 0 ascending.
  if (column == SortColumn) {
    SortAscending = !SortAscending;
  } else {
    SortColumn = column;
    SortAscending = true;
  }
  SortList();
}

void TForm1::RefreshListClick() {
  // Only the column resets to 0; the direction keeps its last value. Unlike STV1Change there is no
  // error guard here, so listing errors reach the caller.
  SortColumn = 0;
  ListFolder(SLV1, TreeFolder(), SB1);
  SortList();
}

void TForm1::ViewAllFilesClick() {
  // The entry checks itself when triggered; the caption follows it.
  SLV1->SetNameCaption(ViewAllFiles1->isChecked() ? QStringLiteral("Name (All)") : QStringLiteral("Name (Images)"));
  RefreshListClick();
}

void TForm1::TreeRefreshClick() {
  THourGlass hourGlass;
  STV1->Reread();
}

void TForm1::SLV1Change() {
  // A file loads only when exactly one row is selected. A path equal to LastSelectedName is
  // skipped, so a repeated change for the same file does not load it again.
  if (SLV1->SelectedCount() != 1) return;
  const QString path = PathOfItem(SLV1->FirstSelectedRow());
  if (path == LastSelectedName) return;
  LastSelectedName = path;
  LoadFile(path);
}

void TForm1::PopupMenu1Popup() {
  // Per-file entries need exactly one selected row, Delete needs at least one, and any entry for
  // which IsPending is true stays disabled.
  const bool single = SingleSelection();
  const bool any = SLV1->SelectedCount() > 0;
  for (QAction* a : {EditWithVistamo1, EditWithExternal1, ConvertWithVisConverter1, RenameFile1, ImageProperties1,
                     FileAttributes1})
    a->setEnabled(single && !IsPending(a));
  SetAsWallpaper1->menuAction()->setEnabled(single);
  DeleteFiles1->setEnabled(any && !IsPending(DeleteFiles1));
  for (QAction* a : {ZoomIn1, ZoomOut1, ViewAllFiles1, RefreshList1, IncrementalRename1, RemoveWallpaper1})
    a->setEnabled(!IsPending(a));
  // This runs last, after every entry's enabled state has been set.
  DisableEmptySubmenus(PopupMenu1);
}
