// What the other windows may ask of the browser: its folder, its selection,
// a fresh listing, a file shown in its pane, and its file list as the source
// of list drags. Tool windows hold this interface, never the main window.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

class TBrowserLink {
 public:
  virtual ~TBrowserLink() = default;
  // The folder selected in the browser's tree ("" when none is).
  virtual QString CurrentFolder() const = 0;
  // Full paths of the selected list items, in list order.
  virtual QStringList SelectedItems() const = 0;
  // Lists the current folder again (after files were added, moved or removed).
  virtual void RefreshList() = 0;
  // Shows the file (a full path) in the browser's image pane.
  virtual void ShowFile(const QString& path) = 0;
  // The browser's file list, the widget list drags start from.
  virtual QWidget* ListDragSource() const = 0;
  // Full paths of every list item, selected or not, in list order.
  virtual QStringList ListedItems() const { return {}; }
  // How the browser deletes: 1 for good, 0 to the trash; and whether it asks
  // first.
  virtual int DeletionMode() const { return 0; }
  virtual bool AsksBeforeDeleting() const { return true; }
  // The name mask the browser lists with ("*.jpg;*.gif;").
  virtual QString ImageMask() const { return QString(); }
  // Lists the folder of `path` (a full path) in the browser, selecting it in
  // the tree, selects the first item whose name begins with the file's name,
  // scrolls to it and shows the file in the pane.
  virtual void ShowInList(const QString& path) { ShowFile(path); }
};
