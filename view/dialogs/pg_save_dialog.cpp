/*
 * Turns the open dialog into a save dialog: any name is accepted, the types come from the engine's
 * writer list, and the chosen type sets the default suffix and the name in the name box. Execute
 * picks the type that matches the starting name's extension, runs the dialog, and then adds the
 * type's extension to a bare name.
 */
#include "view/dialogs/pg_save_dialog.h"

#include <QFileInfo>
#include <QLineEdit>

#include "engine/file_format.h"
#include "view/dialogs/pg_open_dialog_names.h"

TPGSaveDialog::TPGSaveDialog(QWidget* parent) : TPGOpenDialog(parent) {
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
  connect(this, &QFileDialog::filterSelected, this, &TPGSaveDialog::TypeChanged);
}

bool TPGSaveDialog::Execute() {
  if (UseDefaultFilter()) {
    SetFilter(QString::fromStdString(SaveFilterString()));
    // Example: the starting name "photo.png" selects the first entry whose first pattern is
    // "*.png"; with no match, the old index stays.
    const int index = FilterIndexForName(Filter(), FileName());
    if (index > 0) SetFilterIndex(index);
  }
  FollowType();
  const bool confirmed = RunDialog();
  if (confirmed && UseDefaultFilter())
    SetFileName(WithDefaultExtension(FileName(), FilterExtension(Filter(), FilterIndex())));
  return confirmed;
}

void TPGSaveDialog::FollowType() {
  // The dialog adds the type's extension to a bare name itself, so its
  // overwrite question is asked for the name that will really be written.
  const int index = ChosenFilterIndex();
  // Before the dialog reports a chosen type the index is 0, and the stored FilterIndex is used
  // instead.
  setDefaultSuffix(FilterExtension(Filter(), index > 0 ? index : FilterIndex()));
}

void TPGSaveDialog::TypeChanged() {
  FollowType();
  if (fileMode() == QFileDialog::ExistingFiles) return;
  // The name box is looked up by Qt's object name; when it is absent, only the suffix follows the
  // type.
  auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!nameBox) return;
  const QString text = nameBox->text();
  const QString folder = directory().absolutePath();
  // An empty box gives the folder itself, which NameForNewType leaves alone.
  const QString path = text.isEmpty() ? folder : QDir(folder).absoluteFilePath(text);
  const QString name =
      NameForNewType(path, QFileInfo(path).isDir(), folder, FilterExtension(Filter(), ChosenFilterIndex()));
  if (!name.isEmpty()) nameBox->setText(name);
}
