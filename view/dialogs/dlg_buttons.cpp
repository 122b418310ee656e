/*
 * Makes OK and Cancel push buttons owned by the dialog, wires them to accept and reject, appends
 * them to the given row, and returns both so callers can change them.
 */
#include "view/dialogs/dlg_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include "view/dialogs/filter_dialog_rules.h"

TOkCancelButtons AddOkCancelButtons(QDialog& dialog, QBoxLayout& row) {
  TOkCancelButtons b;
  b.ok = new QPushButton(EngineText(42), &dialog);
  b.cancel = new QPushButton(EngineText(43), &dialog);
  b.ok->setDefault(true);
  QObject::connect(b.ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  row.addWidget(b.ok);
  row.addWidget(b.cancel);
  return b;
}
