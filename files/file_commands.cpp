/*
 * Runs the file commands that the browser and the file mover share, and turns each outcome into a
 * message box. DeleteFiles goes through its list in order and lets paints run every 40 ms or so.
 * MoveFilesInto first splits the paths into files that can go and files that get a message, then
 * hands the ones that can go to one TFileBatch inside RunFileTask. After the batch's Finish it
 * reads back the state of each file. RenameInFolder and EditFileAttributes are single checks
 * around the file_ops calls.
 */
#include "files/file_commands.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <sys/stat.h>

#include <map>
#include <vector>

#include "files/file_dialogs.h"
#include "files/file_names.h"
#include "files/file_ops.h"
#include "files/file_task.h"
#include "platform/hour_glass.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {

// lstat does not follow links, so a dangling symbolic link at the target also counts as taken.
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
    // Any mode other than 1 goes to the trash, and only a trash failure gives a message.
    if (deleteMode == 1) {
      DeleteFileNow(path);
    } else if (!RecycleFile(path)) {
      ShowMessage(QStringLiteral("Error moving ") + DisplayFileName(path) + QStringLiteral(" to trash"), parent);
    }
  }
}

QString MoveFilesInto(const QStringList& paths, const QString& folder, bool copy, QWidget* parent) {
  // The files that can go, and the message of each that cannot, by its place in `paths`.
  struct TItem {
    int index;
    QString path, target;
    std::int64_t size;
  };
  std::vector<TItem> items;
  // A std::map kept in index order, so the messages added after the worker still come out in the
  // order of `paths`.
  std::map<int, QString> messages;
  for (int i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    const QString target = IncludeBackslash(folder) + FileNameOf(path);
    // FileSizeOf gives -1 for a source it cannot stat, so a missing source also takes the
    // zero-size message below.
    const std::int64_t size = FileSizeOf(path);
    // Checked before anything starts, and a taken name stops only that file: with paths a and b
    // where b is already in the folder, b gets one message and a still goes.
    if (EntryExists(target))
      messages[i] = QStringLiteral("file ") + DisplayFileName(target) +
                    QStringLiteral(" already exists. Select another directory before moving");
    else if (size <= 0)
      messages[i] =
          DisplayFileName(path) + QStringLiteral(" has a size of zero. This may be because it is not yet closed.");
    else
      items.push_back({i, path, target, size});
  }

  // One worker, with one progress box over all the bytes, copies (or moves)
  // the files in turn; then the copies reach the disk together, and only
  // then are the moved files' sources deleted. "Cancel" stops at the file
  // being copied; what arrived before it stays.
  enum TState { kLeft, kArrived, kFailed };
  std::vector<TState> states(items.size(), kLeft);
  if (!items.empty()) {
    THourGlass hourGlass;
    const QString what = items.size() == 1 ? DisplayFileName(FileNameOf(items[0].path))
                                           : QString::number(items.size()) + QStringLiteral(" files");
    const QString label = (copy ? QStringLiteral("Copying ") : QStringLiteral("Moving ")) + what;
    RunFileTask(parent, label, [&](TCopyProgress& progress) {
      TFileBatch batch;
      // The total is set to the sum of all sizes first, so CopyFileInBatch, which sets the total
      // only while it is 0, leaves it alone.
      for (const TItem& item : items) progress.total += item.size;
      std::int64_t before = 0;
      for (std::size_t k = 0; k < items.size() && !progress.cancel; ++k) {
        try {
          if (copy)
            batch.Copy(items[k].path, items[k].target, &progress);
          else
            batch.Move(items[k].path, items[k].target, &progress);
          states[k] = kArrived;
        } catch (const EFileOperationCancelled&) {
          break;
        } catch (...) {
          states[k] = kFailed;
        }
        // done is reset to the full sizes of every file handled so far, arrived or failed; after
        // files of 3 and 5 bytes it reads 8 even if the second stopped part-way.
        before += items[k].size;
        progress.done = before;
      }
      // Finish lists the absolute source paths whose copy did not reach the disk, so a file that
      // arrived can still turn failed; that is why the paths are compared through
      // AbsoluteFileName.
      const QStringList failed = batch.Finish();
      for (std::size_t k = 0; k < items.size(); ++k)
        if (states[k] == kArrived && failed.contains(AbsoluteFileName(items[k].path))) states[k] = kFailed;
    });
  }
  QString moved;
  for (std::size_t k = 0; k < items.size(); ++k) {
    // Later arrivals overwrite earlier ones, so the name returned is that of the last file, in
    // list order, that arrived.
    if (states[k] == kArrived) moved = FileNameOf(items[k].path);
    if (states[k] == kFailed) messages[items[k].index] = QStringLiteral("error moving file ") + DisplayFileName(items[k].path);
  }
  // The messages in the order of the files.
  for (const auto& [index, text] : messages) ShowMessage(text, parent);
  return moved;
}

bool RenameInFolder(const QString& folder, const QString& oldName, const QString& newName) {
  if (!IsValidNewName(newName)) return false;
  if (newName == oldName) return true;
  // RenameNoReplace returns 0 on success and an error code otherwise; it never replaces, so a
  // taken newName gives false.
  return RenameNoReplace(IncludeBackslash(folder) + oldName, IncludeBackslash(folder) + newName) == 0;
}

void EditFileAttributes(TFileDialogs& dialogs, const QString& path, QWidget* parent) {
  // -1 when the file cannot be stat'ed; then Read Only and Hidden both start unchecked.
  const int attributes = FileAttributes(path);
  TFileAttributeFields fields;
  fields.fileName = FileNameOf(path);
  fields.folder = FolderOf(path);
  fields.changed = QLocale().toString(FileChangeTime(path), QLocale::ShortFormat);
  fields.readOnly = attributes >= 0 && (attributes & faReadOnly);
  fields.hidden = attributes >= 0 && (attributes & faHidden);
  const bool wasReadOnly = fields.readOnly;
  if (!dialogs.EditAttributes(&fields)) return;
  // Only Read Only is compared and written back; Hidden and the other boxes change nothing on
  // disk.
  if (fields.readOnly == wasReadOnly) return;
  if (!SetReadOnly(path, fields.readOnly))
    ShowMessage(QStringLiteral("Error changing the attributes of ") + DisplayFileName(path), parent);
}
