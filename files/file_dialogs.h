// The small file dialogs as the browser and the tool windows ask them: a new
// name, a file's attributes, a new folder, a picture's properties. The
// dialogs themselves live with the file tools; the program hands them to
// the windows that ask.
#pragma once

#include <QString>

// What the attributes dialog shows and gives back.
struct TFileAttributeFields {
  QString fileName;  // without folder
  QString folder;
  QString changed;   // "Last change" as text
  bool readOnly = false;
  bool archive = false;
  bool system = false;
  bool hidden = false;
};

class TFileDialogs {
 public:
  virtual ~TFileDialogs() = default;
  // "Rename File" with `oldName` shown and in the edit; true on OK, with the
  // edited text in `newName`.
  virtual bool AskNewName(const QString& oldName, QString* newName) = 0;
  // "File attributes"; true unless cancelled, with the check boxes read back.
  virtual bool EditAttributes(TFileAttributeFields* fields) = 0;
  // "Add New Folder" under `parent` (shown as the current folder); true on
  // OK, with the typed name in `name`.
  virtual bool AskNewFolder(const QString& parent, QString* name) = 0;
  // "Image Properties" of the file at `path`, shown until closed.
  virtual void ShowImageProperties(const QString& path) = 0;
};
