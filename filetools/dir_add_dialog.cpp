#include "filetools/dir_add_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TfDirAdd::TfDirAdd(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Add New Folder"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Current Directory : "), this), 0, 0);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setTextFormat(Qt::PlainText);
  grid->addWidget(Label1, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("New Folder : "), this), 1, 0);
  NewFolder = new QLineEdit(this);
  NewFolder->setObjectName(QStringLiteral("NewFolder"));
  NewFolder->setMinimumWidth(280);
  grid->addWidget(NewFolder, 1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  grid->addWidget(buttons, 2, 0, 1, 2);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TfDirAdd::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  NewFolder->clear();
  NewFolder->setFocus();
}
