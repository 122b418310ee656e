/*
 * Builds a frameless dialog whose only child is a borderless line edit of exactly the dialog's
 * size, so it can sit over a list cell.
 */
#include "filetools/caption_edit.h"

#include <QLineEdit>
#include <QVBoxLayout>

TfrmEdit::TfrmEdit(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFrame(false);
  Edit1->setFixedSize(273, 19);
  layout->addWidget(Edit1);
  // Enter closes the dialog as accepted; the caller reads Edit1 afterwards.
  connect(Edit1, &QLineEdit::returnPressed, this, &QDialog::accept);
  setFixedSize(273, 19);
}
