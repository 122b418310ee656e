/*
 * Wraps a folder tree in an OK and Cancel dialog that stays above other windows. SetFolder and
 * Folder pass straight through to the tree, so the caller sets the start folder before exec and
 * reads the choice after it.
 */
#include "filetools/select_folder.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

#include "files/folder_tree.h"

TfrmSelectFolder::TfrmSelectFolder(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Select Folder"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  STV3 = new TFolderTree(this);
  STV3->setObjectName(QStringLiteral("STV3"));
  layout->addWidget(STV3);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(320, 360);
}

void TfrmSelectFolder::SetFolder(const QString& folder) { STV3->SelectFolder(folder); }

// Reads the tree's current selection whatever exec returned; the caller decides whether to use it.
QString TfrmSelectFolder::Folder() const { return STV3->SelectedFolder(); }
