// The rows of a file list: one TFileItem each, four text columns.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "files/file_item.h"

class TFileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TFileListModel(QObject* parent = nullptr);
  ~TFileListModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override;

  // Replaces every row (selection and focus are cleared); `folder` holds the
  // files of items whose size and time are still unread.
  void SetItems(std::vector<TFileItem> items, const QString& folder = QString());
  QString Folder() const { return fFolder; }
  int Count() const { return int(fItems.size()); }
  QString Caption(int row) const { return fItems[std::size_t(row)].caption; }
  // The item with its size and time read.
  const TFileItem& Item(int row) const;
  // Reorders the rows; selection and focus move with their items.
  void Sort(int column, bool ascending);
  // The item of `row` takes a new caption (after a rename); size, time and
  // place in the list stay.
  void SetCaption(int row, const QString& caption);

  // Caption of column 0 ("Name (Images)" or "Name (All)").
  void SetNameCaption(const QString& caption);
  QString ColumnCaption(int column) const;
  // The list's tag, carried by its drags (1 marks the browser's own list).
  void SetTag(int tag) { fTag = tag; }
  int Tag() const { return fTag; }

 private:
  void ReadAllStats() const;

  mutable std::vector<TFileItem> fItems;
  QString fFolder;
  int fFolderFd = -1;  // the folder, open for reading sizes and times
  QString fNameCaption;
  int fTag = 0;
};
