// The six small file dialogs, made once for the whole run, and the dialogs
// the browser and the tool windows ask for through TFileDialogs.
#pragma once

#include "files/file_dialogs.h"

class QWidget;
class TFileAttrForm;
class TfDirAdd;
class TfRename;
class TfrmEdit;
class TfrmFileProp;
class TfrmSelectFolder;

class TSmallFileDialogs : public TFileDialogs {
 public:
  // The dialogs are children of `parent` (the browser), which owns them.
  explicit TSmallFileDialogs(QWidget* parent);

  bool AskNewName(const QString& oldName, QString* newName) override;
  bool EditAttributes(TFileAttributeFields* fields) override;
  bool AskNewFolder(const QString& parent, QString* name) override;
  void ShowImageProperties(const QString& path) override;

  TfRename* Rename() const { return fRename; }
  TFileAttrForm* Attributes() const { return fAttributes; }
  TfDirAdd* DirAdd() const { return fDirAdd; }
  TfrmFileProp* FileProp() const { return fFileProp; }
  TfrmSelectFolder* SelectFolder() const { return fSelectFolder; }
  TfrmEdit* CaptionEdit() const { return fCaptionEdit; }

 private:
  TfRename* fRename;
  TFileAttrForm* fAttributes;
  TfDirAdd* fDirAdd;
  TfrmFileProp* fFileProp;
  TfrmSelectFolder* fSelectFolder;
  TfrmEdit* fCaptionEdit;
};
