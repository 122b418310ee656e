/*
 * Wraps a TFileListModel in a QTreeView set up as a flat report list where whole rows are
 * multi-selected and items can only be dragged out. Most members forward to the model. Selection
 * calls go through the selection model in whole rows, and both selection and focus changes reach
 * ItemChanged. Sorting is driven from outside through AlphaSort and ShowSortIndicator, because the
 * view's own sorting is off.
 */
#include "files/file_list_view.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QStyle>
#include <algorithm>

#include "files/file_list_model.h"

TFileListView::TFileListView(QWidget* parent) : QTreeView(parent), fModel(new TFileListModel(this)) {
  setModel(fModel);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Header clicks do not sort by themselves; a caller orders the rows with AlphaSort and sets the
  // arrow with ShowSortIndicator.
  setSortingEnabled(false);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  setDefaultDropAction(Qt::CopyAction);
  header()->setSectionsClickable(true);
  header()->setSectionsMovable(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::Interactive);
  setColumnWidth(0, 160);
  setColumnWidth(1, 60);
  setColumnWidth(2, 50);
  // The width of the time column depends on the locale's text, measured in the widget's own font.
  setColumnWidth(3, ModifiedColumnWidth(fontMetrics()));
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(0, Qt::AscendingOrder);
  // Both signals feed one signal, so a click that moves both focus and selection can emit
  // ItemChanged twice.
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &TFileListView::ItemChanged);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TFileListView::ItemChanged);
}

int TFileListView::ModifiedColumnWidth(const QFontMetrics& metrics) {
  // Two-digit days, months and hours, late in the day (PM where the locale
  // has it): the widest text a date can give.
  const QDateTime widest(QDate(2000, 12, 28), QTime(23, 58, 58));
  const int margin = 2 * QApplication::style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;  // room for the sort arrow
  // At least 120 pixels; otherwise the measured text plus twice the header margin and 16 pixels.
  return std::max(120, metrics.horizontalAdvance(ModifiedText(widest.toSecsSinceEpoch())) + margin);
}

void TFileListView::ShowSortIndicator(int column, bool ascending) {
  header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int TFileListView::Tag() const { return fModel->Tag(); }
void TFileListView::SetTag(int tag) { fModel->SetTag(tag); }
int TFileListView::Count() const { return fModel->Count(); }
QString TFileListView::Caption(int row) const { return fModel->Caption(row); }
void TFileListView::SetCaption(int row, const QString& caption) { fModel->SetCaption(row, caption); }
// Goes through Item, so the row's size and time are read from disk first if they are still unread.
QString TFileListView::Text(int row, int column) const { return ItemText(Item(row), column); }
const TFileItem& TFileListView::Item(int row) const { return fModel->Item(row); }
void TFileListView::SetItems(std::vector<TFileItem> items, const QString& folder) {
  fModel->SetItems(std::move(items), folder);
}
QString TFileListView::Folder() const { return fModel->Folder(); }
void TFileListView::AlphaSort(int column, bool ascending) { fModel->Sort(column, ascending); }

int TFileListView::SelectedCount() const { return int(selectionModel()->selectedRows().size()); }

std::vector<int> TFileListView::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : selectionModel()->selectedRows()) rows.push_back(index.row());
  // selectedRows returns rows in the order they were selected; sorting gives the ascending order
  // SelectedRows is declared to return.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TFileListView::FirstSelectedRow() const {
  const std::vector<int> rows = SelectedRows();
  return rows.empty() ? -1 : rows.front();
}

bool TFileListView::IsSelected(int row) const {
  return selectionModel()->isRowSelected(row, QModelIndex());
}

void TFileListView::SetSelected(int row, bool selected) {
  if (row < 0 || row >= Count()) return;
  // Selects through the row's first cell with the Rows flag, so the whole row is selected or
  // cleared.
  selectionModel()->select(fModel->index(row, 0), (selected ? QItemSelectionModel::Select
                                                             : QItemSelectionModel::Deselect) |
                                                       QItemSelectionModel::Rows);
}

void TFileListView::SelectNone() { selectionModel()->clearSelection(); }

int TFileListView::FocusedRow() const {
  const QModelIndex current = selectionModel()->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TFileListView::FocusAndSelect(int row) {
  if (row < 0 || row >= Count()) return;
  const QModelIndex index = fModel->index(row, 0);
  // Select rather than ClearAndSelect keeps the other selected rows; scrollTo brings the row into
  // view.
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  scrollTo(index);
}

void TFileListView::SetNameCaption(const QString& caption) { fModel->SetNameCaption(caption); }
QString TFileListView::ColumnCaption(int column) const { return fModel->ColumnCaption(column); }
