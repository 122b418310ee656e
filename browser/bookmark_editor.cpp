/*
 * Dialog for editing the bookmark list. Each showing reloads the folders from the bookmark file
 * and lists their display names. The full path of each folder is kept in the item's data, so Lines
 * returns paths and not the displayed text. Up, Down and Delete change only the list; nothing is
 * written here, and OK and Cancel just close the dialog with their result.
 */
#include "browser/bookmark_editor.h"

#include <QListWidget>
#include <QPushButton>

#include "browser/bookmarks.h"
#include "platform/paths.h"

namespace {
constexpr int kPathRole = Qt::UserRole;
}

// The hints ask for a title bar without the usual close and size buttons.
TfBMEdit::TfBMEdit(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Edit Bookmarks"));
  setFixedSize(390, 273);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(8, 8, 281, 257);
  auto button = [this](const char* caption, int top) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setGeometry(300, top, 82, 25);
    return b;
  };
  connect(button("Up", 8), &QPushButton::clicked, this, &TfBMEdit::UpClick);
  connect(button("Down", 40), &QPushButton::clicked, this, &TfBMEdit::DownClick);
  connect(button("Delete", 72), &QPushButton::clicked, this, &TfBMEdit::DeleteClick);
  QPushButton* ok = button("OK", 208);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(button("Cancel", 240), &QPushButton::clicked, this, &QDialog::reject);
}

// Reloading on every show discards edits left from an earlier showing that ended with Cancel.
void TfBMEdit::showEvent(QShowEvent* event) {
  Reload();
  QDialog::showEvent(event);
}

void TfBMEdit::Reload() {
  ListBox1->clear();
  for (const QString& folder : ReadBookmarks(BookmarkFilePath())) {
    auto* item = new QListWidgetItem(DisplayFileName(folder), ListBox1);
    item->setData(kPathRole, folder);
  }
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}

QStringList TfBMEdit::Lines() const {
  QStringList lines;
  for (int i = 0; i < ListBox1->count(); ++i) lines << ListBox1->item(i)->data(kPathRole).toString();
  return lines;
}

void TfBMEdit::Move(int by) {
  const int row = ListBox1->currentRow();
  const int to = row + by;
  // Moving the top line up (row 0 to -1) or the last line down stops here; row -1 means nothing is
  // selected.
  if (row < 0 || to < 0 || to >= ListBox1->count()) return;
  // Taking the item out and inserting it again keeps its stored path with it.
  QListWidgetItem* item = ListBox1->takeItem(row);
  ListBox1->insertItem(to, item);
  ListBox1->setCurrentRow(to);
}

void TfBMEdit::UpClick() { Move(-1); }

void TfBMEdit::DownClick() { Move(1); }

void TfBMEdit::DeleteClick() {
  // With nothing selected (an empty list) there is nothing to delete.
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  delete ListBox1->takeItem(row);
  // After a delete the selection goes back to the first line, not to the neighbour of the deleted
  // one.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
}
