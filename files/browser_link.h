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
};
