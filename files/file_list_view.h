// A file list in report view: multi-select, read-only, dragging its selected
// items under the list drag protocol. Navigation works on the focused
// (current) item, loading on the selection.
#pragma once

#include <QFontMetrics>
#include <QTreeView>
#include <vector>

#include "files/file_item.h"

class TFileListModel;

class TFileListView : public QTreeView {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);

  TFileListModel* Model() const { return fModel; }
  int Tag() const;
  void SetTag(int tag);

  int Count() const;
  QString Caption(int row) const;
  // A renamed item's new caption; the list is not sorted again.
  void SetCaption(int row, const QString& caption);
  QString Text(int row, int column) const;
  const TFileItem& Item(int row) const;
  void SetItems(std::vector<TFileItem> items, const QString& folder = QString());
  // The folder whose files the list shows ("" when filled otherwise).
  QString Folder() const;
  // Sorts the rows; selection and focus stay with their items.
  void AlphaSort(int column, bool ascending);

  int SelectedCount() const;
  std::vector<int> SelectedRows() const;  // ascending
  int FirstSelectedRow() const;           // -1 when none
  bool IsSelected(int row) const;
  void SetSelected(int row, bool selected);
  void SelectNone();
  int FocusedRow() const;  // -1 when no item has the focus
  // Gives `row` the focus and selects it, leaving other selected items as they are.
  void FocusAndSelect(int row);

  // The header's arrow on the sorting column, pointing the sort's way.
  void ShowSortIndicator(int column, bool ascending);
  // Room for the "Modified" text of any date in the current locale.
  static int ModifiedColumnWidth(const QFontMetrics& metrics);

  // Caption of column 0.
  void SetNameCaption(const QString& caption);
  QString ColumnCaption(int column) const;

 signals:
  // The selection or the focused item changed.
  void ItemChanged();

 private:
  TFileListModel* fModel;
};
