// File commands that the browser and the file mover share, each with its
// messages: deleting a selection, moving or copying files into a folder,
// renaming in a folder, and the attributes dialog.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TFileDialogs;

// Deletes `paths` in order: for good when `deleteMode` is 1, else to the
// trash, where a failure shows "Error moving <path> to trash" and the rest
// still go. `before` is told each path before it goes (a status text);
// pending paints run between files.
void DeleteFiles(const QStringList& paths, int deleteMode, const std::function<void(const QString&)>& before,
                 QWidget* parent);

// Moves (or with `copy`, copies) each file of `paths` into `folder` under its
// own name, on a worker with one progress box ("Cancel" stops at the file
// being copied). A name taken there, an empty source, or a failed move each
// give their message, in the order of the files, and the others go on. The
// copies reach the disk together at the end; no moved file's source is
// deleted before that. Returns the file name of the last file moved ("" when
// none was).
QString MoveFilesInto(const QStringList& paths, const QString& folder, bool copy, QWidget* parent);

// Renames `oldName` in `folder` to `newName`; false, with nothing changed,
// for a name that is not one entry of a folder ("/", ".", "..") or that is
// taken. The same name again counts as done.
bool RenameInFolder(const QString& folder, const QString& oldName, const QString& newName);

// The attributes dialog for the file at `path`: name, folder, last change and
// the four boxes; unless cancelled, Read Only is written back when it
// changed. A failure to change it shows a message.
void EditFileAttributes(TFileDialogs& dialogs, const QString& path, QWidget* parent);
