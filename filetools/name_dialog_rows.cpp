/*
 * Lays out the two-row name dialog on the given dialog and returns the value label and the edit
 * for the caller to fill and read. Captions sit in column 0, and the label and edit in column 1.
 * The button box spans both columns below, with OK wired to accept and Cancel to reject, so exec
 * returns Accepted only on OK.
 */
#include "filetools/name_dialog_rows.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TNameDialogRows LayOutNameDialog(QDialog* dialog, const QString& valueCaption, const char* valueName,
                                 const QString& editCaption, const char* editName) {
  TNameDialogRows rows;
  auto* grid = new QGridLayout(dialog);
  grid->addWidget(new QLabel(valueCaption, dialog), 0, 0);
  rows.value = new QLabel(dialog);
  rows.value->setObjectName(QString::fromLatin1(valueName));
  // Plain text, so a name containing markup characters shows exactly as written.
  rows.value->setTextFormat(Qt::PlainText);
  grid->addWidget(rows.value, 0, 1);
  grid->addWidget(new QLabel(editCaption, dialog), 1, 0);
  rows.edit = new QLineEdit(dialog);
  rows.edit->setObjectName(QString::fromLatin1(editName));
  rows.edit->setMinimumWidth(280);
  grid->addWidget(rows.edit, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  grid->addWidget(buttons, 2, 0, 1, 2);
  // The dialog takes the layout's size hint and cannot be resized.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  return rows;
}
