#include "files/folder_tree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

namespace {
QFileSystemModel* NewFolderModel(QObject* parent) {
  auto* model = new QFileSystemModel(parent);
  model->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
  model->setReadOnly(true);
  model->setRootPath(QStringLiteral("/"));
  return model;
}
}  // namespace

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent) {
  setHeaderHidden(true);
  setIndentation(19);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  AttachModel(NewFolderModel(this));
  // A scroll by the user (bar dragged, arrows or track clicked) ends the
  // following of the selection, as a click or the wheel does.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] { fKeepInView = false; });
  const QModelIndex home = fModel->index(QDir::homePath());
  if (home.isValid()) {
    for (QModelIndex i = home; i.isValid(); i = i.parent()) expand(i);
  }
}

void TFolderTree::AttachModel(QFileSystemModel* model) {
  fModel = model;
  setModel(model);
  for (int column = 1; column < model->columnCount(); ++column) hideColumn(column);
  // Deep folders are wider than the panel: the names scroll sideways
  // instead of being cut off behind their indentation.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { CurrentChanged(current); });
  connect(model, &QFileSystemModel::directoryLoaded, this, &TFolderTree::KeepSelectionInView);
  connect(model, &QAbstractItemModel::layoutChanged, this, &TFolderTree::KeepSelectionInView);
  connect(model, &QAbstractItemModel::rowsInserted, this, &TFolderTree::KeepSelectionInView);
}

void TFolderTree::KeepSelectionInView() {
  if (!fKeepInView) return;
  QTimer::singleShot(0, this, [this] {
    const QModelIndex current = currentIndex();
    if (fKeepInView && current.isValid()) Reveal(current);
  });
}

void TFolderTree::Reveal(const QModelIndex& index) {
  scrollTo(index, QAbstractItemView::PositionAtCenter);
  // scrollTo only moves sideways to the column; the name starts after the
  // indentation of its depth, which may lie beyond the panel's right edge.
  const QRect item = visualRect(index);
  if (item.isEmpty()) return;
  QScrollBar* bar = horizontalScrollBar();
  const int margin = indentation();
  if (item.left() < margin || item.left() + margin > viewport()->width())
    bar->setValue(bar->value() + item.left() - margin);
}

bool TFolderTree::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel) fKeepInView = false;
  return QTreeView::viewportEvent(event);
}

void TFolderTree::keyPressEvent(QKeyEvent* event) {
  fKeepInView = false;
  QTreeView::keyPressEvent(event);
}

void TFolderTree::CurrentChanged(const QModelIndex& current) {
  const QString folder = current.isValid() ? fModel->filePath(current) : QString();
  if (folder == fFolder) return;
  fFolder = folder;
  emit FolderChanged();
}

bool TFolderTree::SelectFolder(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  if (!info.isDir()) return false;
  const QString folder = QDir::cleanPath(info.absoluteFilePath());
  const QModelIndex index = fModel->index(folder);
  if (index.isValid()) {
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent()) expand(i);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    Reveal(index);
    fKeepInView = true;
  }
  // A folder the tree does not show (a hidden one) is still the selected folder.
  if (folder != fFolder) {
    fFolder = folder;
    emit FolderChanged();
  }
  return true;
}

void TFolderTree::Reread() {
  const QString folder = fFolder;
  QFileSystemModel* old = fModel;
  const bool blocked = blockSignals(true);
  AttachModel(NewFolderModel(this));
  delete old;
  fFolder.clear();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) SelectFolder(folder);
  blockSignals(blocked);
  const QModelIndex home = fModel->index(QDir::homePath());
  for (QModelIndex i = home; i.isValid(); i = i.parent()) expand(i);
  if (fFolder != folder) emit FolderChanged();
}
