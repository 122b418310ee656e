#include "filetools/rename_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TfRename::TfRename(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Rename File"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Old Name: "), this), 0, 0);
  lOldName = new QLabel(this);
  lOldName->setObjectName(QStringLiteral("lOldName"));
  lOldName->setTextFormat(Qt::PlainText);
  grid->addWidget(lOldName, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("New Name:"), this), 1, 0);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setMinimumWidth(280);
  grid->addWidget(Edit1, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 2, 0, 1, 2);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}
