/*
 * Builds the "File attributes" dialog. A framed form holds three plain-text labels for name, path
 * and last change. A group holds four check boxes, and OK and Cancel buttons close the dialog. The
 * dialog fills none of the values itself: callers set the labels and boxes through the public
 * members and read ReadOnly back after it is accepted.
 */
#include "filetools/file_attr_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* ValueLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Plain text, so a file name that looks like markup is shown literally.
  label->setTextFormat(Qt::PlainText);
  return label;
}
}  // namespace

TFileAttrForm::TFileAttrForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("File attributes"));
  auto* layout = new QVBoxLayout(this);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* form = new QFormLayout(frame);
  FileDirName = ValueLabel("FileDirName", frame);
  FilePathName = ValueLabel("FilePathName", frame);
  ChangeDate = ValueLabel("ChangeDate", frame);
  form->addRow(QStringLiteral("File name : "), FileDirName);
  form->addRow(QStringLiteral("Path :"), FilePathName);
  form->addRow(QStringLiteral("Last change :"), ChangeDate);
  layout->addWidget(frame);

  auto* group = new QGroupBox(QStringLiteral("Attributes"), this);
  auto* boxes = new QVBoxLayout(group);
  ReadOnly = new QCheckBox(QStringLiteral("&Read Only"), group);
  Archive = new QCheckBox(QStringLiteral("&Archive"), group);
  System = new QCheckBox(QStringLiteral("&System"), group);
  Hidden = new QCheckBox(QStringLiteral("&Hidden"), group);
  for (QCheckBox* box : {ReadOnly, Archive, System, Hidden}) boxes->addWidget(box);
  // Only ReadOnly stays enabled; the other three boxes only show a state the caller sets.
  for (QCheckBox* box : {Archive, System, Hidden}) box->setEnabled(false);
  layout->addWidget(group);

  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  // The default button, so Enter accepts the dialog.
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
  row->addWidget(ok);
  row->addWidget(cancel);
  layout->addLayout(row);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
