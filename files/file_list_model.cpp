/*
 * Backs a file list view with a vector of TFileItem, four text columns and an open folder
 * descriptor. Rows made unread are filled lazily: Item, reached from data() for the rows shown,
 * reads one row's stats, and Sort reads them all for the size and time columns. SetItems replaces
 * every row and reopens the descriptor. Sort and SetCaption change rows in place and keep the
 * persistent indexes, and with them the selection, attached to their items.
 */
#include "files/file_list_model.h"

#include <QFile>
#include <QMimeData>
#include <fcntl.h>
#include <set>
#include <unistd.h>

#include "files/file_sort.h"
#include "files/list_drag.h"
#include "platform/paths.h"

TFileListModel::TFileListModel(QObject* parent)
    : QAbstractTableModel(parent), fNameCaption(QStringLiteral("Name (Images)")) {}

TFileListModel::~TFileListModel() {
  // The descriptor opened by SetItems is owned here; -1 means none is open.
  if (fFolderFd >= 0) ::close(fFolderFd);
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(fItems.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(fItems.size())) return {};
  if (role == Qt::DisplayRole) return ItemText(Item(index.row()), index.column());
  if (role == Qt::TextAlignmentRole && index.column() > 0) return int(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QString TFileListModel::ColumnCaption(int column) const {
  switch (column) {
    case 0:
      return fNameCaption;
    case 1:
      return QStringLiteral("Size (KB)");
    case 2:
      return QStringLiteral("Type");
    case 3:
      return QStringLiteral("Modified");
  }
  return QString();
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  if (role == Qt::DisplayRole) return ColumnCaption(section);
  if (role == Qt::TextAlignmentRole)
    return int((section > 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList TFileListModel::mimeTypes() const { return {kListDragMimeType}; }

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const {
  std::set<int> rows;
  for (const QModelIndex& index : indexes)
    if (index.isValid() && index.row() < int(fItems.size())) rows.insert(index.row());
  QStringList captions;
  for (int row : rows) captions << fItems[std::size_t(row)].caption;
  return MakeListDragData(fTag, captions);
}

Qt::DropActions TFileListModel::supportedDragActions() const { return Qt::CopyAction; }

void TFileListModel::SetItems(std::vector<TFileItem> items, const QString& folder) {
  beginResetModel();
  fItems = std::move(items);
  fFolder = folder;
  if (fFolderFd >= 0) ::close(fFolderFd);
  // O_PATH opens the folder only as a base for fstatat in ReadFileStat. A failed open leaves -1,
  // and unread rows then show 0 bytes at time 0.
  fFolderFd = folder.isEmpty() ? -1
                               : ::open(EncodeFileName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  endResetModel();
}

const TFileItem& TFileListModel::Item(int row) const {
  // fItems is mutable so that a const read can fill in the stats on first access.
  TFileItem& item = fItems[std::size_t(row)];
  if (!item.statKnown) ReadFileStat(item, fFolderFd);
  return item;
}

void TFileListModel::ReadAllStats() const {
  for (TFileItem& item : fItems)
    if (!item.statKnown) ReadFileStat(item, fFolderFd);
}

void TFileListModel::Sort(int column, bool ascending) {
  if (fItems.size() < 2) return;
  // Name and type sorts use fields that Make always fills, so only columns 1 and 3 need every stat
  // read first.
  if (column == 1 || column == 3) ReadAllStats();
  const std::vector<int> order = SortedOrder(fItems, column, ascending);
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> newRowOf(fItems.size());
  // Inverts `order`, which lists old rows in their new order: order {2,0,1} gives newRowOf
  // {1,2,0}, so old row 2 moves to row 0.
  for (std::size_t to = 0; to < order.size(); ++to) newRowOf[std::size_t(order[to])] = int(to);
  const QModelIndexList from = persistentIndexList();
  QModelIndexList to;
  to.reserve(from.size());
  for (const QModelIndex& index : from) to << createIndex(newRowOf[std::size_t(index.row())], index.column());
  // Runs between layoutAboutToBeChanged and layoutChanged, so the views re-attach selection and
  // focus to the moved rows.
  changePersistentIndexList(from, to);
  std::vector<TFileItem> sorted;
  sorted.reserve(fItems.size());
  for (int i : order) sorted.push_back(std::move(fItems[std::size_t(i)]));
  fItems = std::move(sorted);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TFileListModel::SetCaption(int row, const QString& caption) {
  if (row < 0 || row >= Count()) return;
  TFileItem& item = fItems[std::size_t(row)];
  // Make recomputes type and nameKey from the new caption; size and modified are copied over and
  // statKnown stays as it was.
  const TFileItem renamed = TFileItem::Make(caption, item.size, item.modified);
  item.caption = renamed.caption;
  item.type = renamed.type;
  item.nameKey = renamed.nameKey;
  emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TFileListModel::SetNameCaption(const QString& caption) {
  if (caption == fNameCaption) return;
  fNameCaption = caption;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}
