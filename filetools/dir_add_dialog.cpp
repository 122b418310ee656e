/*
 * Builds the "Add New Folder" dialog from the shared two-row name layout, keeping its value label
 * and name edit as public members.
 */
#include "filetools/dir_add_dialog.h"

#include <QLineEdit>

#include "filetools/name_dialog_rows.h"

TfDirAdd::TfDirAdd(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Add New Folder"));
  const TNameDialogRows rows = LayOutNameDialog(this, QStringLiteral("Current Directory : "), "Label1",
                                                QStringLiteral("New Folder : "), "NewFolder");
  Label1 = rows.value;
  NewFolder = rows.edit;
}

void TfDirAdd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Cleared on every show, so a reused dialog never offers the previous name.
  NewFolder->clear();
  NewFolder->setFocus();
}
