/*
 * Runs the thumbnail explorer window: a folder tree beside a stack that holds the Details list and
 * a second list view showing the same model as List or Thumbnails. Choosing a folder lists it, and
 * in the Thumbnails view LoadThumbnails hands every listed path to the thumbnailer. The
 * thumbnailer's queued signals carry a run index, which fRunCaptions turns back into a file name,
 * and the finished cells land in fCells under that name for the delegate to draw. Saving thumbnail
 * files uses the same thumbnailer with fSaving set, and RunEnded then relists the folder and
 * remakes the cells as needed. fCurrentThumbFolder records which folder's cells are made; clearing
 * it marks them to be made again.
 */
#include "thumbnails/thumb_explorer.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolBar>

#include "files/browser_link.h"
#include "files/file_dialogs.h"
#include "files/file_list_model.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "files/list_drag.h"
#include "files/list_folder.h"
#include "platform/guard.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/status_panels.h"
#include "thumbcore/thumb_names.h"
#include "thumbcore/thumb_picture.h"
#include "thumbnails/save_thumbnail_dialog.h"
#include "thumbnails/thumb_view_window.h"
#include "thumbnails/thumbnailer.h"

namespace {

// Side in pixels of each cell, both as made by the thumbnailer and as drawn by the delegate.
constexpr int kThumbSize = 64;
constexpr int kListTag = 2;

// Shows each item's cell in the Thumbnails view (looked up by file name, so
// the cells follow their items through sorts).
class TCellDelegate : public QStyledItemDelegate {
 public:
  // Keeps pointers to the window's own cell table and view field, so the delegate always sees
  // their current values; it is parented to the icon view, which the window owns.
  TCellDelegate(const QHash<QString, QPixmap>* cells, const TExplorerView* view, QObject* parent)
      : QStyledItemDelegate(parent), fCells(cells), fView(view) {}

 protected:
  // Outside the Thumbnails view the default look is kept, so the List view draws plain names.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (*fView != TExplorerView::Thumbnails) return;
    // A file whose cell is not made yet gets an empty icon. The decoration slot is still reserved
    // at 64 x 64, so the layout does not jump when the cell arrives.
    const QPixmap cell = fCells->value(index.data(Qt::DisplayRole).toString());
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(kThumbSize, kThumbSize);
    option->icon = cell.isNull() ? QIcon() : QIcon(cell);
  }

 private:
  const QHash<QString, QPixmap>* fCells;
  const TExplorerView* fView;
};

}  // namespace

TfrmThumbnails::TfrmThumbnails(TBrowserLink* browser, TFileDialogs* dialogs, std::function<QString()> imageMask,
                               QWidget* parent)
    : QMainWindow(parent),
      fBrowser(browser),
      fDialogs(dialogs),
      fImageMask(std::move(imageMask)),
      fThumbnailer(new TThumbnailer(0, this)),
      fSaveDialog(new TfrmSaveThumbnail(this)) {
  setWindowTitle(QStringLiteral("Thumbnail Explorer"));
  resize(594, 467);

  auto* split = new QSplitter(this);
  STV2 = new TFolderTree(split);
  fStack = new QStackedWidget(split);
  SLV2 = new TFileListView(fStack);
  SLV2->SetTag(kListTag);
  // The lists keep the desktop theme's colours, so their text stays readable
  // under a dark theme; the cells are made on the same ground.
  fIcons = new QListView(fStack);
  // Both views share one model and one selection model, so SelectedCount and SelectedRows on SLV2
  // also describe what is picked in the List and Thumbnails views.
  fIcons->setModel(SLV2->Model());
  fIcons->setSelectionModel(SLV2->selectionModel());
  fIcons->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The selection is shared with the Details view, which counts whole rows:
  // a click on a cell picks its file's row, not only the name column.
  fIcons->setSelectionBehavior(QAbstractItemView::SelectRows);
  fIcons->setDragEnabled(true);
  fIcons->setDragDropMode(QAbstractItemView::DragOnly);
  fIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fIcons->setResizeMode(QListView::Adjust);
  fIcons->setUniformItemSizes(true);
  // The delegate reads fCells and fView through pointers, so it needs no update when either
  // changes.
  fIcons->setItemDelegate(new TCellDelegate(&fCells, &fView, fIcons));
  fStack->addWidget(SLV2);
  fStack->addWidget(fIcons);
  split->addWidget(STV2);
  split->addWidget(fStack);
  split->setSizes({180, 414});
  setCentralWidget(split);

  auto* bar = addToolBar(QStringLiteral("Tools"));
  bar->setMovable(false);
  tbVisToDisk = bar->addAction(QStringLiteral("Save"));
  tbVisToDisk->setToolTip(QStringLiteral("Save thumbnails to disk"));
  tbThumbVis = bar->addAction(QStringLiteral("ThumbVis"));
  tbThumbVis->setToolTip(QStringLiteral("ThumbVis Creator"));
  // Comes alive when the program hands over the sheet creator.
  tbThumbVis->setEnabled(false);
  bar->addSeparator();
  auto* views = new QActionGroup(this);
  tbList = views->addAction(QStringLiteral("List"));
  tbReport = views->addAction(QStringLiteral("Details"));
  tbIcon = views->addAction(QStringLiteral("Thumbnails"));
  for (QAction* a : {tbList, tbReport, tbIcon}) {
    a->setCheckable(true);
    bar->addAction(a);
  }
  // Matches the Details view that fView starts with.
  tbReport->setChecked(true);
  ProgressBar1 = new QProgressBar(bar);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setMaximumWidth(150);
  // A widget on a tool bar shows and hides through its action.
  fProgressAction = bar->addWidget(ProgressBar1);
  fProgressAction->setVisible(false);

  SB1 = new TStatusPanels(this);
  SB1->AddTextPanel(0);
  SB1->AddTextPanel(140);
  SB1->AddTextPanel(100, Qt::AlignCenter);
  SB1->AddTextPanel(50);
  setStatusBar(SB1);

  PopupMenu1 = new QMenu(this);
  ViewImage1 = PopupMenu1->addAction(QStringLiteral("View Image..."), this, &TfrmThumbnails::ViewImage);
  ImageProperties1 = PopupMenu1->addAction(QStringLiteral("Image Properties..."), this, &TfrmThumbnails::ImageProperties);
  SaveAsThumbnail1 = PopupMenu1->addAction(QStringLiteral("Save As Thumbnail..."), this, &TfrmThumbnails::SaveThumbnails);
  PopupMenu1->addSeparator();
  Refresh1 = PopupMenu1->addAction(QStringLiteral("Refresh"), this, &TfrmThumbnails::Refresh);
  // Both views get the same context menu and the same double-click handling; because the selection
  // is shared, each handler asks SLV2 alone.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(SLV2), static_cast<QAbstractItemView*>(fIcons)}) {
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(v, &QWidget::customContextMenuRequested, this,
            [this, v](const QPoint& at) { PopupMenu(v->viewport()->mapToGlobal(at)); });
    connect(v, &QAbstractItemView::doubleClicked, this, [this] {
      if (SLV2->SelectedCount() == 1) ViewImage();
    });
  }

  connect(tbList, &QAction::triggered, this, [this] { SetView(TExplorerView::List); });
  connect(tbReport, &QAction::triggered, this, [this] { SetView(TExplorerView::Details); });
  connect(tbIcon, &QAction::triggered, this, [this] { SetView(TExplorerView::Thumbnails); });
  connect(tbVisToDisk, &QAction::triggered, this, &TfrmThumbnails::SaveThumbnails);
  connect(STV2, &TFolderTree::FolderChanged, this, &TfrmThumbnails::FolderChanged);
  // Drops from this list find their folder in this window's tree.
  SetThumbnailListFolderSource([tree = QPointer<TFolderTree>(STV2)] { return tree ? tree->SelectedFolder() : QString(); });
  connect(SLV2->header(), &QHeaderView::sectionClicked, this, &TfrmThumbnails::SortBy);
  // Esc anywhere in the window stops a run.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WindowShortcut);
  connect(esc, &QShortcut::activated, this, &TfrmThumbnails::StopProcessing);

  // Deliveries whose index falls outside the current run's captions are dropped. fRunCaptions is
  // replaced at the start of every run.
  connect(fThumbnailer, &TThumbnailer::CellReady, this, [this](quint64, int index, const QImage& cell, bool) {
    if (index < 0 || index >= fRunCaptions.size()) return;
    fCells.insert(fRunCaptions[index], QPixmap::fromImage(cell));
    fIcons->viewport()->update();
  });
  connect(fThumbnailer, &TThumbnailer::Progress, this, [this](quint64, int done, int total) {
    ProgressBar1->setValue(done);
    // Names the caption at position done - 1 in the run's order. For example, done = 3 gives
    // fRunCaptions[2], and done = 0 gives last = -1 and an empty name.
    const int last = std::min(done, int(fRunCaptions.size())) - 1;
    const QString name = last >= 0 ? fRunCaptions[last] : QString();
    SB1->SetPanelText(3, fSaving ? QStringLiteral("%1 of %2 : %3").arg(done).arg(total).arg(name)
                                 : QStringLiteral("%1 of %2 (%3)").arg(done).arg(total).arg(name));
  });
  connect(fThumbnailer, &TThumbnailer::FileSaved, this, [this](quint64, int index, const QString& error) {
    if (!error.isEmpty() && index >= 0 && index < fRunCaptions.size())
      ShowMessage(QStringLiteral("Error reading ") + STV2->SelectedFolder() + QLatin1Char('/') + fRunCaptions[index],
                  this);
  });
  // A stopped run leaves the "Stopped by user!" text set by StopProcessing in place; only a
  // finished run replaces it.
  connect(fThumbnailer, &TThumbnailer::RunFinished, this, [this](quint64, bool stopped) {
    if (!stopped) SB1->SetPanelText(1, fSaving ? QStringLiteral("Done processing") : QStringLiteral("Thumbnails loaded"));
    RunEnded();
  });
}

TfrmThumbnails::~TfrmThumbnails() = default;

void TfrmThumbnails::OpenOn(const QString& folder) {
  THourGlass busy;
  // Every opening starts sorted by the first column, ascending.
  SortColumn = 0;
  SortAscending = true;
  tbReport->setChecked(true);
  SetView(TExplorerView::Details);
  // When the tree's selection really changes, the listing is left to FolderChanged. Otherwise the
  // list is refreshed here, so reopening on the same folder still picks up its current files.
  if (!STV2->SelectFolder(folder) || STV2->SelectedFolder() == SLV2->Folder()) ListTheFolder();
  show();
  raise();
  activateWindow();
}

bool TfrmThumbnails::ProgressShown() const { return fProgressAction->isVisible(); }

void TfrmThumbnails::SetView(TExplorerView view) {
  fView = view;
  (view == TExplorerView::List ? tbList : view == TExplorerView::Details ? tbReport : tbIcon)->setChecked(true);
  if (view == TExplorerView::Details) {
    fStack->setCurrentWidget(SLV2);
    return;
  }
  // List and Thumbnails share fIcons. List is a wrapping top-to-bottom column of names with no
  // icon size; Thumbnails is a left-to-right grid.
  fIcons->setViewMode(view == TExplorerView::Thumbnails ? QListView::IconMode : QListView::ListMode);
  fIcons->setFlow(view == TExplorerView::Thumbnails ? QListView::LeftToRight : QListView::TopToBottom);
  fIcons->setWrapping(true);
  fIcons->setIconSize(view == TExplorerView::Thumbnails ? QSize(kThumbSize, kThumbSize) : QSize());
  // Each grid slot is 96 pixels wide and tall enough for the cell plus two text lines. With a font
  // height of 16 that is 96 x 102.
  fIcons->setGridSize(view == TExplorerView::Thumbnails ? QSize(kThumbSize + 32, kThumbSize + 2 * fontMetrics().height() + 6)
                                                         : QSize());
  fIcons->setMovement(QListView::Static);
  fStack->setCurrentWidget(fIcons);
  if (NeedsThumbnails(view, STV2->SelectedFolder(), fCurrentThumbFolder)) LoadThumbnails();
}

// Joins the tree's selected folder with the row's caption, so the path always follows the folder
// currently shown.
QString TfrmThumbnails::PathOfRow(int row) const {
  return QDir(STV2->SelectedFolder()).filePath(SLV2->Caption(row));
}

void TfrmThumbnails::LoadThumbnails() {
  // Old cells are cleared first, so cells from a previous folder never show under new names.
  // Captions and paths are filled in the same order, so index i in the thumbnailer's signals names
  // fRunCaptions[i].
  fCells.clear();
  fRunCaptions.clear();
  QStringList paths;
  for (int row = 0; row < SLV2->Count(); ++row) {
    fRunCaptions << SLV2->Caption(row);
    paths << PathOfRow(row);
  }
  fProcessing = true;
  fSaving = false;
  fCurrentThumbFolder = STV2->SelectedFolder();
  SB1->SetPanelText(1, QStringLiteral("Press ESC to cancel..."));
  // The maximum stays at least 1, because a 0..0 range would make QProgressBar show its busy
  // animation for an empty folder.
  ProgressBar1->setMaximum(std::max(1, int(paths.size())));
  ProgressBar1->setValue(0);
  fProgressAction->setVisible(true);
  ++fGenerationRuns;
  fIcons->viewport()->update();
  // The cells are painted on the list's own Base colour, so they blend in under any theme.
  const QColor ground = fIcons->palette().color(QPalette::Base);
  fThumbnailer->Start(paths, kThumbSize, RGBOf(ground.red(), ground.green(), ground.blue()));
}

void TfrmThumbnails::RunEnded() {
  fProcessing = false;
  fProgressAction->setVisible(false);
  SB1->SetPanelText(3, QString());
  fIcons->viewport()->update();
  if (!fSaving) return;
  fSaving = false;
  // cleanPath makes "a/b/" and "a/b" compare equal.
  const QString out = QDir::cleanPath(fSaveFolder);
  // Thumbnails written into the shown folder appear in the listing only after this relist.
  if (out == QDir::cleanPath(STV2->SelectedFolder())) ListTheFolder();
  // The save superseded any generation; the cells are made again.
  if (NeedsThumbnails(fView, STV2->SelectedFolder(), fCurrentThumbFolder)) LoadThumbnails();
  if (fBrowser && out == QDir::cleanPath(fBrowser->CurrentFolder())) fBrowser->RefreshList();
}

void TfrmThumbnails::StopProcessing() {
  fProcessing = false;
  SB1->SetPanelText(1, QStringLiteral("Stopped by user!"));
  // Stop reports a stopped RunFinished at once when a run is going, so RunEnded runs before this
  // call returns.
  fThumbnailer->Stop();
}

void TfrmThumbnails::ListTheFolder() {
  const QString folder = STV2->SelectedFolder();
  try {
    ::ListFolder(SLV2, folder, SB1, fImageMask ? fImageMask() : QString(), false);
  } catch (const EListFolder& e) {
    ShowMessage(QString::fromUtf8(e.what()), this);
  }
  RunShowingMessage([this] { SLV2->AlphaSort(SortColumn, SortAscending); }, QStringLiteral("Error sorting items"));
  SLV2->ShowSortIndicator(SortColumn, SortAscending);
}

void TfrmThumbnails::FolderChanged() {
  // Cells of the folder left behind are of no use any more.
  if (fProcessing && !fSaving) {
    fThumbnailer->Stop();
    // Clearing the record means the new folder's cells are not treated as already made.
    fCurrentThumbFolder.clear();
  }
  ListTheFolder();
  if (NeedsThumbnails(fView, STV2->SelectedFolder(), fCurrentThumbFolder)) LoadThumbnails();
}

void TfrmThumbnails::Refresh() {
  if (fView == TExplorerView::Thumbnails) LoadThumbnails();
}

void TfrmThumbnails::SortBy(int column) {
  // Clicking the current column flips the order; a new column starts ascending. For example,
  // clicking column 1 twice gives ascending, then descending.
  if (column == SortColumn)
    SortAscending = !SortAscending;
  else {
    SortColumn = column;
    SortAscending = true;
  }
  RunShowingMessage([this] { SLV2->AlphaSort(SortColumn, SortAscending); }, QStringLiteral("Error sorting items"));
  SLV2->ShowSortIndicator(SortColumn, SortAscending);
}

void TfrmThumbnails::PopupMenu(const QPoint& at) {
  const int selected = SLV2->SelectedCount();
  ViewImage1->setEnabled(selected == 1);
  // Properties also needs a dialogs provider, and the constructor accepts a null one.
  ImageProperties1->setEnabled(selected == 1 && fDialogs);
  SaveAsThumbnail1->setEnabled(selected >= 1);
  PopupMenu1->popup(at);
}

void TfrmThumbnails::ViewImage() {
  if (SLV2->SelectedCount() != 1) return;
  auto* window = new TfrmThumbVis(this);
  // A window that failed to load was never shown, so it is deleted here. A shown window frees
  // itself when closed.
  if (!window->ShowPicture(PathOfRow(SLV2->FirstSelectedRow()))) window->deleteLater();
}

void TfrmThumbnails::ImageProperties() {
  if (SLV2->SelectedCount() == 1 && fDialogs) fDialogs->ShowImageProperties(PathOfRow(SLV2->FirstSelectedRow()));
}

void TfrmThumbnails::SaveThumbnails() {
  const int selected = SLV2->SelectedCount();
  if (selected == 0) {
    ShowMessage(QStringLiteral("Select files to convert by clicking on them"), this);
    return;
  }
  fSaveDialog->Prepare(STV2->SelectedFolder(), selected);
  if (fSaveDialog->exec() != QDialog::Accepted) return;
  // The dialog's values are read only after it is accepted; a cancel writes nothing.
  WriteThumbnails(fSaveDialog->ThumbSize(), fSaveDialog->Extension(), fSaveDialog->Folder(), fSaveDialog->Prefix());
}

void TfrmThumbnails::WriteThumbnails(int size, const QString& extension, const QString& folder, const QString& prefix) {
  QList<TThumbSaveItem> items;
  // Only files that pass the checks below enter the run, and their captions are added in the same
  // order as items, so save indices map to fRunCaptions.
  fRunCaptions.clear();
  for (int row : SLV2->SelectedRows()) {
    const QString caption = SLV2->Caption(row);
    const QString source = PathOfRow(row);
    const QString target =
        QDir(folder).filePath(QString::fromStdString(ThumbnailFileName(caption.toStdString(), prefix.toStdString(),
                                                                       extension.toStdString())));
    switch (ClassifyThumbTarget(source, target)) {
      case TThumbTarget::SameAsSource:
        // A thumbnail never replaces the picture it is made of.
        ShowMessage(target + QStringLiteral(" is the picture itself: its thumbnail is not saved"), this);
        continue;
      case TThumbTarget::Exists:
        if (!AskYesNo(target + QStringLiteral(" exists. Overwrite?"), TQuestionKind::Confirmation, this)) continue;
        break;
      case TThumbTarget::Write:
        break;
    }
    items << TThumbSaveItem{source, target};
    fRunCaptions << caption;
  }
  SB1->SetPanelText(1, QString::number(SLV2->SelectedCount()) + QStringLiteral(" selected..."));
  fSaveFolder = folder;
  fProcessing = true;
  fSaving = true;
  // A generation in the Thumbnails view is superseded; its folder is made again later.
  fCurrentThumbFolder.clear();
  ProgressBar1->setMaximum(std::max(1, int(items.size())));
  ProgressBar1->setValue(0);
  fProgressAction->setVisible(true);
  fThumbnailer->StartSave(items, size, kThumbListBackground);
}

void TfrmThumbnails::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // A new desktop theme: the cells are made again on the list's new colour,
  // once the lists inside have their new palette (they get it after this).
  if (event->type() != QEvent::PaletteChange || fPaletteRefreshQueued) return;
  fPaletteRefreshQueued = true;
  // Queued, so the refresh runs after the child lists have taken their new palette and
  // LoadThumbnails reads the new Base colour.
  QMetaObject::invokeMethod(this, [this] {
    fPaletteRefreshQueued = false;
    // During a save nothing is started here; the cleared folder record already makes RunEnded
    // remake the cells.
    if (fSaving) return;
    if (fView == TExplorerView::Thumbnails && !fCurrentThumbFolder.isEmpty())
      LoadThumbnails();
    else
      fCurrentThumbFolder.clear();
  }, Qt::QueuedConnection);
}

void TfrmThumbnails::closeEvent(QCloseEvent* event) {
  // The selection is cleared each time the window closes.
  SLV2->SelectNone();
  QMainWindow::closeEvent(event);
}
