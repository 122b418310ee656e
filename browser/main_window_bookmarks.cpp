// The browser's Bookmarks menu: the folders of the bookmark file, adding the
// tree's folder and editing the list.
#include <QAction>
#include <QMenu>

#include "browser/bookmark_editor.h"
#include "browser/bookmarks.h"
#include "browser/main_window.h"
#include "files/folder_tree.h"
#include "platform/guard.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {
// A menu caption shows "&" as it is, not as a mnemonic.
QString MenuCaption(const QString& folder) {
  return DisplayFileName(folder).replace(QLatin1Char('&'), QLatin1String("&&"));
}
}  // namespace

void TForm1::RebuildBookmarksMenu() {
  const QList<QAction*> entries = BookmarksMenu->actions();
  for (qsizetype i = 3; i < entries.size(); ++i) {
    BookmarksMenu->removeAction(entries[i]);
    delete entries[i];
  }
  BookmarkList = ReadBookmarks(BookmarkFilePath());
  for (const QString& folder : BookmarkList) {
    QAction* entry = BookmarksMenu->addAction(MenuCaption(folder));
    connect(entry, &QAction::triggered, this, [this, folder] { RunIgnoringErrors([&] { BookmarkClick(folder); }); });
  }
}

void TForm1::BookmarkClick(const QString& folder) {
  // A folder that is gone cannot be selected; the list stays as it is.
  STV1->SelectFolder(folder);
}

void TForm1::AddBookmarkClick() {
  const QString folder = TreeFolder();
  if (folder.isEmpty()) return;
  BookmarkList = ReadBookmarks(BookmarkFilePath());
  if (!CanBookmark(folder)) {
    ShowMessage(DisplayFileName(folder) + QStringLiteral(" cannot be bookmarked: its name holds a line break"), this);
    return;
  }
  if (IsBookmarked(BookmarkList, folder)) {
    ShowMessage(DisplayFileName(folder) + QStringLiteral(" is already bookmarked!"), this);
    return;
  }
  BookmarkList << folder;
  if (!WriteBookmarks(BookmarkFilePath(), BookmarkList)) {
    ShowMessage(QStringLiteral("Cannot create file ") + BookmarkFilePath(), this);
    return;
  }
  QAction* entry = BookmarksMenu->addAction(MenuCaption(folder));
  connect(entry, &QAction::triggered, this, [this, folder] { RunIgnoringErrors([&] { BookmarkClick(folder); }); });
}

void TForm1::EditBookmarksClick() {
  if (fBookmarkEditor->exec() != QDialog::Accepted) return;
  if (!WriteBookmarks(BookmarkFilePath(), fBookmarkEditor->Lines()))
    ShowMessage(QStringLiteral("Cannot create file ") + BookmarkFilePath(), this);
  RebuildBookmarksMenu();
}
