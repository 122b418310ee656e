// The file functions every window shares: copy and move that verify the copy
// before anything is deleted, rename that never replaces, the trash, and the
// size, time and attribute queries.
//
// Nothing here replaces an existing file: a copy is written through the
// engine's atomic file (engine/atomic_file.h) beside its target, checked,
// flushed to the disk and only then linked into place in one step that
// fails when the name is taken. On any failure the partial copy is removed
// and the source is left as it was.
//
// Names are QStrings from DecodeFileName; every call on the disk uses the
// encoded bytes, so names that are not valid UTF-8 work too.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/atomic_file.h"

// A file operation that failed; what() is the text to show.
class EFileOperation : public std::runtime_error {
 public:
  explicit EFileOperation(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString Text() const { return QString::fromStdString(what()); }
};
// A move refused before anything was copied (a read-only source, a target
// that exists, a source that cannot be removed afterwards).
class EFCantMove : public EFileOperation {
 public:
  using EFileOperation::EFileOperation;
};
// The user stopped a copy; the partial copy is gone, the source untouched.
class EFileOperationCancelled : public EFileOperation {
 public:
  EFileOperationCancelled() : EFileOperation(QStringLiteral("Cancelled")) {}
};

// Shared between a copy running in a worker and the window showing it.
struct TCopyProgress {
  std::atomic<std::int64_t> done{0};   // bytes copied so far
  std::atomic<std::int64_t> total{0};  // bytes to copy
  std::atomic<bool> cancel{false};     // set by the window to stop the copy
};

// Copies the regular file `source` to the new file `dest` (relative names are
// taken from the current folder). Every read and write is checked, the copy
// is flushed to the disk and its size compared with the source's, and it
// keeps the source's modification time and permission bits. Raises
// EFileOperation: "Cannot open file <source>" when the source cannot be
// read, "Cannot create file <dest>" when the target exists or cannot be
// made, and a read or write error text otherwise.
void CopyFileTo(const QString& source, const QString& dest, TCopyProgress* progress = nullptr);

// Moves `source` to the new name `dest`: a rename within one file system, a
// verified copy and then the removal of the source across file systems. A
// read-only source that must be copied raises EFCantMove ("Cannot move file
// <source>"); so does a target that exists. When the source cannot be
// removed after the copy, the copy is removed again and EFCantMove raised.
void MoveFileTo(const QString& source, const QString& dest, TCopyProgress* progress = nullptr);

// Copies and moves of many files whose copies reach the disk together, once
// at Finish, instead of one by one; the sources of moves across file
// systems are deleted by Finish, once their copies are on the disk. Each
// call raises as CopyFileTo and MoveFileTo do. Used from one thread at a
// time (a worker per file is fine).
class TFileBatch {
 public:
  void Copy(const QString& source, const QString& dest, TCopyProgress* progress = nullptr);
  void Move(const QString& source, const QString& dest, TCopyProgress* progress = nullptr);
  // Flushes the copies to the disk, then deletes the sources of the moves
  // that copied. A copy that is not known to be on the disk is removed, and
  // a move whose source cannot be deleted loses its copy too: the source
  // stays in both cases. Returns those sources (absolute), in order.
  QStringList Finish();

 private:
  struct TCopied {
    QString source, dest;
    bool move;
  };
  TSyncBatch fSync;
  std::vector<TCopied> fCopied;
};

// Writes `data` as the new file `dest` (temporary file, flush, link without
// replacing). Raises EFileOperation; "Cannot create file <dest>" when the
// name is taken.
void WriteNewFile(const QString& dest, const QByteArray& data);

// Renames `from` to `to` unless `to` exists, as one step. Returns 0 or the
// errno of the failure (EEXIST when `to` exists).
int RenameNoReplace(const QString& from, const QString& to);

// The size in bytes of the file or folder `name`, -1 when there is none.
std::int64_t FileSizeOf(const QString& name);
// The last change (modification) of `name`, local time; invalid when absent.
QDateTime FileChangeTime(const QString& name);

// Attribute bits as the file dialogs show them. Read Only means that no one
// has write permission; Hidden, that the name begins with "."; Archive and
// System have no meaning here and are never set.
enum TFileAttribute : int {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faDirectory = 0x10,
  faArchive = 0x20,
};
// The attribute bits of `name`; -1 when it does not exist.
int FileAttributes(const QString& name);
// True when every bit of `bits` is set for `name`.
bool HasFileAttribute(const QString& name, int bits);
// Makes `name` read-only (every write permission bit cleared) or writable by
// its owner again. False when the permissions could not be changed.
bool SetReadOnly(const QString& name, bool readOnly);

// Moves `path` to the desktop's trash (the freedesktop trash of the user's
// data folder, or the trash folder at the top of the file's own volume),
// with the ".trashinfo" that lets a file manager put it back. False on
// failure; nothing is then changed.
bool RecycleFile(const QString& path);
// Removes the file for good. False on failure.
bool DeleteFileNow(const QString& path);
// Makes one new folder (its parent must exist). False on failure.
bool MakeFolder(const QString& path);
// Removes an empty folder. False on failure (a folder with files in it).
bool RemoveFolder(const QString& path);

// The top folder of the volume (mounted file system) holding `path`.
QString VolumeRootOf(const QString& path);

// An absolute form of `name` (the current folder in front of a relative one).
QString AbsoluteFileName(const QString& name);
