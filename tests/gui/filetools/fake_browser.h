// A browser as the tool windows see it: a folder, a selection and a listing
// set by the test, and a record of what the windows asked of it.
#pragma once

#include <QDir>
#include <QStringList>

#include "files/browser_link.h"

namespace vt_gui {

class TFakeBrowser : public TBrowserLink {
 public:
  QString folder;
  QStringList selected;
  QString mask = QStringLiteral("*.jpg;*.gif;*.bmp;*.png;*.avi;");
  int deletionMode = 1;
  bool asks = false;
  int refreshes = 0;
  QStringList shownInList;

  QString CurrentFolder() const override { return folder; }
  QStringList SelectedItems() const override { return selected; }
  QStringList ListedItems() const override {
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) paths << folder + '/' + name;
    return paths;
  }
  void RefreshList() override { ++refreshes; }
  void ShowFile(const QString&) override {}
  QWidget* ListDragSource() const override { return nullptr; }
  QString ImageMask() const override { return mask; }
  int DeletionMode() const override { return deletionMode; }
  bool AsksBeforeDeleting() const override { return asks; }
  void ShowInList(const QString& path) override { shownInList << path; }
};

}  // namespace vt_gui
