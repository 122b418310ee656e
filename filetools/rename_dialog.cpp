/*
 * Builds "Rename File" from the shared name-dialog layout and keeps its label and edit as lOldName
 * and Edit1.
 */
#include "filetools/rename_dialog.h"

#include "filetools/name_dialog_rows.h"

TfRename::TfRename(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Rename File"));
  const TNameDialogRows rows =
      LayOutNameDialog(this, QStringLiteral("Old Name: "), "lOldName", QStringLiteral("New Name:"), "Edit1");
  lOldName = rows.value;
  Edit1 = rows.edit;
}
