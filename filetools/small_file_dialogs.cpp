/*
 * Creates the six dialogs once, each a child of the given widget, and answers the TFileDialogs
 * requests. Each request fills a dialog, runs it modally and writes the answers back only when it
 * is accepted; on Cancel the output arguments stay untouched and false is returned. The dialogs
 * are reused between calls.
 */
#include "filetools/small_file_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "filetools/caption_edit.h"
#include "filetools/dir_add_dialog.h"
#include "filetools/file_attr_form.h"
#include "filetools/file_prop_form.h"
#include "filetools/rename_dialog.h"
#include "filetools/select_folder.h"
#include "platform/paths.h"

TSmallFileDialogs::TSmallFileDialogs(QWidget* parent)
    : fRename(new TfRename(parent)),
      fAttributes(new TFileAttrForm(parent)),
      fDirAdd(new TfDirAdd(parent)),
      fFileProp(new TfrmFileProp(parent)),
      fSelectFolder(new TfrmSelectFolder(parent)),
      fCaptionEdit(new TfrmEdit(parent)) {}

bool TSmallFileDialogs::AskNewName(const QString& oldName, QString* newName) {
  // The label shows DisplayFileName's form, while the edit starts with the name itself.
  fRename->lOldName->setText(DisplayFileName(oldName));
  fRename->Edit1->setText(oldName);
  // The whole name is selected, so typing replaces it.
  fRename->Edit1->selectAll();
  if (fRename->exec() != QDialog::Accepted) return false;
  *newName = fRename->Edit1->text();
  return true;
}

// Name, folder and date are shown only; just the four flags are copied back.
bool TSmallFileDialogs::EditAttributes(TFileAttributeFields* fields) {
  fAttributes->FileDirName->setText(DisplayFileName(fields->fileName));
  fAttributes->FilePathName->setText(DisplayFileName(fields->folder));
  fAttributes->ChangeDate->setText(fields->changed);
  fAttributes->ReadOnly->setChecked(fields->readOnly);
  fAttributes->Archive->setChecked(fields->archive);
  fAttributes->System->setChecked(fields->system);
  fAttributes->Hidden->setChecked(fields->hidden);
  if (fAttributes->exec() != QDialog::Accepted) return false;
  fields->readOnly = fAttributes->ReadOnly->isChecked();
  fields->archive = fAttributes->Archive->isChecked();
  fields->system = fAttributes->System->isChecked();
  fields->hidden = fAttributes->Hidden->isChecked();
  return true;
}

bool TSmallFileDialogs::AskNewFolder(const QString& parent, QString* name) {
  // Only the parent label is set here; the NewFolder edit keeps whatever text it already holds.
  fDirAdd->Label1->setText(DisplayFileName(parent));
  if (fDirAdd->exec() != QDialog::Accepted) return false;
  *name = fDirAdd->NewFolder->text();
  return true;
}

void TSmallFileDialogs::ShowImageProperties(const QString& path) { fFileProp->ShowFile(path); }
