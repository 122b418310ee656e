#include "files/file_commands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <sys/stat.h>

#include "files/file_dialogs.h"
#include "files/file_names.h"
#include "files/file_ops.h"
#include "files/file_task.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {

bool EntryExists(const QString& path) {
  struct stat st {};
  return ::lstat(EncodeFileName(path).constData(), &st) == 0;
}

}  // namespace

void DeleteFiles(const QStringList& paths, int deleteMode, const std::function<void(const QString&)>& before,
                 QWidget* parent) {
  QElapsedTimer sincePaint;
  sincePaint.start();
  for (const QString& path : paths) {
    if (before) before(path);
    // Paints run now and then (not for every file of a thousand); input
    // waits until the list is read again.
    if (sincePaint.elapsed() >= 40) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      sincePaint.restart();
    }
    if (deleteMode == 1) {
      DeleteFileNow(path);
    } else if (!RecycleFile(path)) {
      ShowMessage(QStringLiteral("Error moving ") + DisplayFileName(path) + QStringLiteral(" to trash"), parent);
    }
  }
}

QString MoveFilesInto(const QStringList& paths, const QString& folder, bool copy, QWidget* parent) {
  // The copies reach the disk together at the end, and only then are the
  // moved files' sources deleted.
  TFileBatch batch;
  QString moved;
  QStringList sources;  // of the files moved or copied, in order
  for (const QString& path : paths) {
    const QString name = FileNameOf(path);
    const QString target = IncludeBackslash(folder) + name;
    if (EntryExists(target)) {
      ShowMessage(QStringLiteral("file ") + DisplayFileName(target) +
                      QStringLiteral(" already exists. Select another directory before moving"),
                  parent);
      continue;
    }
    if (FileSizeOf(path) <= 0) {
      ShowMessage(DisplayFileName(path) + QStringLiteral(" has a size of zero. This may be because it is not yet closed."),
                  parent);
      continue;
    }
    try {
      THourGlass hourGlass;
      const QString label = (copy ? QStringLiteral("Copying ") : QStringLiteral("Moving ")) + DisplayFileName(name);
      RunFileTask(parent, label, [&](TCopyProgress& progress) {
        if (copy)
          batch.Copy(path, target, &progress);
        else
          batch.Move(path, target, &progress);
      });
      sources << path;
      moved = name;
    } catch (const EFileOperationCancelled&) {
      break;
    } catch (...) {
      ShowMessage(QStringLiteral("error moving file ") + DisplayFileName(path), parent);
    }
  }
  QStringList failed;
  {
    THourGlass hourGlass;
    RunFileTask(parent, QStringLiteral("Writing to the disk"), [&](TCopyProgress&) { failed = batch.Finish(); });
  }
  for (const QString& path : failed) ShowMessage(QStringLiteral("error moving file ") + DisplayFileName(path), parent);
  if (!failed.isEmpty()) {
    // The last file that arrived, if any did.
    moved.clear();
    for (const QString& path : sources)
      if (!failed.contains(AbsoluteFileName(path))) moved = FileNameOf(path);
  }
  return moved;
}

bool RenameInFolder(const QString& folder, const QString& oldName, const QString& newName) {
  if (!IsValidNewName(newName)) return false;
  if (newName == oldName) return true;
  return RenameNoReplace(IncludeBackslash(folder) + oldName, IncludeBackslash(folder) + newName) == 0;
}

void EditFileAttributes(TFileDialogs& dialogs, const QString& path, QWidget* parent) {
  const int attributes = FileAttributes(path);
  TFileAttributeFields fields;
  fields.fileName = FileNameOf(path);
  fields.folder = FolderOf(path);
  fields.changed = QLocale().toString(FileChangeTime(path), QLocale::ShortFormat);
  fields.readOnly = attributes >= 0 && (attributes & faReadOnly);
  fields.hidden = attributes >= 0 && (attributes & faHidden);
  const bool wasReadOnly = fields.readOnly;
  if (!dialogs.EditAttributes(&fields)) return;
  if (fields.readOnly == wasReadOnly) return;
  if (!SetReadOnly(path, fields.readOnly))
    ShowMessage(QStringLiteral("Error changing the attributes of ") + DisplayFileName(path), parent);
}
