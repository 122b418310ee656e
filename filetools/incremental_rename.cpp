/*
 * Builds the incremental-rename window: a list of file paths, a base name, a start number, and
 * Rename and Undo buttons. Rename passes the list lines to RenameBatch, puts the resulting lines
 * back into the list and keeps the renames that succeeded in fLastBatch. Undo passes fLastBatch
 * and the current lines to UndoRenameBatch, then clears the batch, so only the latest batch can be
 * undone. Files enter the list from the browser link's selection or listed items, and from list
 * drags caught by the viewport's event filter. After each Rename and Undo the browser link, when
 * there is one, refreshes its list.
 */
#include "filetools/incremental_rename.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include "files/browser_link.h"
#include "files/list_drag.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/status_panels.h"

namespace {
// Help context number sent with HelpRequested when Help is clicked.
constexpr int kHelpContext = 600;
}

TfrmIncRename::TfrmIncRename(TBrowserLink* browser, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), fBrowser(browser) {
  setObjectName(QStringLiteral("TfrmIncRename"));
  setWindowTitle(QStringLiteral("Incremental File Rename"));
  resize(457, 468);

  lbRenameFiles = new QListWidget(this);
  lbRenameFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbRenameFiles->setUniformItemSizes(true);
  lbRenameFiles->setAcceptDrops(true);
  lbRenameFiles->viewport()->setAcceptDrops(true);
  // Drags arrive at the viewport, not the list itself, so the filter goes there; eventFilter acts
  // only on events whose target is this viewport.
  lbRenameFiles->viewport()->installEventFilter(this);
  txtNewName = new QLineEdit(QStringLiteral("NewName"), this);
  txtNumber = new QLineEdit(QStringLiteral("001"), this);
  // The typed width sets the padding: "001" gives _001, _002, ..., while an empty field starts at
  // 0 with one digit (_0, _1, ...).
  txtNumber->setMaxLength(5);
  // Digits only; everything else typed is dropped.
  txtNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), txtNumber));
  btnRename = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Rename"), this);
  btnUndo = new QPushButton(QStringLiteral("Undo"), this);
  btnUndo->setToolTip(QStringLiteral("Rename the files of the last rename back"));
  // Stays disabled until a Rename has produced at least one rename that can be reversed.
  btnUndo->setEnabled(false);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);
  StatusBar1 = new TStatusPanels(this);
  // Panel 0 shows the renamed count after Rename and is emptied by Undo.
  StatusBar1->AddTextPanel(457);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Files To Rename"), this), 0, 0, 1, 4);
  grid->addWidget(lbRenameFiles, 1, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("New Name (no extension)"), this), 2, 0);
  grid->addWidget(new QLabel(QStringLiteral("Number"), this), 2, 2);
  grid->addWidget(txtNewName, 3, 0);
  // Shows the separator IncrementalTarget puts between the base name and the number.
  grid->addWidget(new QLabel(QStringLiteral("_"), this), 3, 1);
  grid->addWidget(txtNumber, 3, 2);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnRename, btnUndo, btnCancel, btnHelp}) buttons->addWidget(b);
  grid->addLayout(buttons, 4, 0, 1, 4);
  grid->addWidget(StatusBar1, 5, 0, 1, 4);

  PopupMenu1 = new QMenu(this);
  connect(PopupMenu1->addAction(QStringLiteral("Clear All")), &QAction::triggered, this, [this] { ClearAllClick(); });
  connect(PopupMenu1->addAction(QStringLiteral("Delete Selected")), &QAction::triggered, this,
          [this] { DeleteSelectedClick(); });
  PopupMenu1->addSeparator();
  connect(PopupMenu1->addAction(QStringLiteral("Import Current Directory")), &QAction::triggered, this,
          [this] { ImportCurrentDirectoryClick(); });
  PopupMenu1->addSeparator();
  connect(PopupMenu1->addAction(QStringLiteral("Close")), &QAction::triggered, this, &QWidget::close);
  lbRenameFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  // The request position is in viewport coordinates, so it is mapped from the viewport to place
  // the menu under the cursor.
  connect(lbRenameFiles, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(lbRenameFiles->viewport()->mapToGlobal(at)); });

  connect(btnRename, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnRenameClick(); }); });
  connect(btnUndo, &QPushButton::clicked, this, [this] { RunShowingErrors([this] { btnUndoClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
  connect(btnHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpContext); });
}

// Each entry's row is the line index stored in a TRenameStep, which UndoRenameBatch uses to find
// that line again.
QStringList TfrmIncRename::Lines() const {
  QStringList lines;
  lines.reserve(lbRenameFiles->count());
  for (int i = 0; i < lbRenameFiles->count(); ++i) lines << lbRenameFiles->item(i)->text();
  return lines;
}

void TfrmIncRename::SetLines(const QStringList& lines) {
  // Painting is off while the list is emptied and refilled, so it repaints once; the selection is
  // lost.
  lbRenameFiles->setUpdatesEnabled(false);
  lbRenameFiles->clear();
  lbRenameFiles->addItems(lines);
  lbRenameFiles->setUpdatesEnabled(true);
}

void TfrmIncRename::AddFiles(const QStringList& paths) { lbRenameFiles->addItems(paths); }

// The list is emptied even when nothing is added; a single selected file is not taken, only two or
// more.
void TfrmIncRename::StartFromSelection() {
  lbRenameFiles->clear();
  if (fBrowser) {
    const QStringList selected = fBrowser->SelectedItems();
    if (selected.size() > 1) AddFiles(selected);
  }
  show();
  raise();
  activateWindow();
}

void TfrmIncRename::btnRenameClick() {
  const QStringList lines = Lines();
  // "a/b" would move every file into a folder "a" (or out of its own).
  if (!IsValidRenameBase(txtNewName->text())) {
    ShowMessage(QStringLiteral("The new name cannot hold \"/\"."), this);
    return;
  }
  // The count is every line in the list, whether or not its rename will succeed; answering No
  // leaves the files and the list untouched.
  if (!AskYesNo(QStringLiteral("Ready to rename ") + QString::number(lines.size()) +
                    QStringLiteral(" files.  Proceed?"),
                TQuestionKind::Confirmation, this))
    return;
  TRenameBatch batch;
  {
    // Lives only for the inner block, so it ends as soon as RenameBatch returns, before the list
    // is refilled.
    THourGlass hourGlass;
    batch = RenameBatch(lines, txtNewName->text(), txtNumber->text());
  }
  SetLines(batch.lines);
  // Replaces any earlier batch, which can then no longer be undone; failed lines carry
  // kRenameErrorMark and have no step here.
  fLastBatch = std::move(batch.done);
  btnUndo->setEnabled(!fLastBatch.empty());
  // Counts only successful renames: 10 lines with 2 failures show "8 files renamed".
  StatusBar1->SetPanelText(0, QString::number(fLastBatch.size()) + QStringLiteral(" files renamed"));
  if (fBrowser) fBrowser->RefreshList();
}

void TfrmIncRename::btnUndoClick() {
  if (fLastBatch.empty()) return;
  // The lines are passed so that rows still holding a new path get their old path back; rows
  // edited or deleted since keep their text.
  QStringList lines = Lines();
  int failed = 0;
  {
    THourGlass hourGlass;
    failed = UndoRenameBatch(fLastBatch, &lines);
  }
  SetLines(lines);
  // Cleared even when some files failed, so those keep their new names and cannot be undone again.
  fLastBatch.clear();
  btnUndo->setEnabled(false);
  StatusBar1->SetPanelText(0, QString());
  if (fBrowser) fBrowser->RefreshList();
  if (failed > 0)
    ShowMessage(QString::number(failed) + QStringLiteral(" files could not be given their old names back"), this);
}

void TfrmIncRename::ClearAllClick() { lbRenameFiles->clear(); }

// Deleting a QListWidgetItem removes it from its list.
void TfrmIncRename::DeleteSelectedClick() { qDeleteAll(lbRenameFiles->selectedItems()); }

void TfrmIncRename::ImportCurrentDirectoryClick() {
  // Appended after the existing lines; paths already in the list are added again.
  if (fBrowser) AddFiles(fBrowser->ListedItems());
}

bool TfrmIncRename::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lbRenameFiles->viewport()) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Drags that are not list drags are passed on untouched, so the list handles them in its own
      // way.
      if (!IsListDrag(drag->mimeData())) return false;
      // DragMove must be accepted as well as DragEnter, or the drop is refused as the cursor
      // moves.
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!IsListDrag(drop->mimeData())) return false;
      // Dropped files are appended to the end of the list.
      RunShowingErrors([&] { AddFiles(ListDropFiles(drop->mimeData())); });
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QWidget::eventFilter(watched, event);
  }
}
