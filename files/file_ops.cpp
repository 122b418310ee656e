/*
 * Carries out file copies, moves and new-file writes on POSIX calls. Failures are thrown as
 * EFileOperation or EFCantMove, and a cancel as EFileOperationCancelled. Every copy goes through
 * CopyFileInBatch: the source is checked to be a regular file, copied into a TAtomicFile by
 * copy_file_range or by reads and writes, checked for size, and only then committed. A move first
 * tries a non-replacing rename and copies only across file systems. TFileBatch leaves the syncing
 * and the deleting of moved sources to Finish, while MoveFileTo deletes the source at once. The
 * remaining functions read and set stat-based attributes.
 */
#include "files/file_ops.h"

#include <QDir>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <vector>

#include "engine/atomic_file.h"
#include "files/file_names.h"
#include "platform/paths.h"

namespace {

// Closes the descriptor on every way out.
struct TFd {
  int fd = -1;
  // Owns the descriptor it is given; -1 means there is nothing to close.
  explicit TFd(int f = -1) : fd(f) {}
  ~TFd() {
    if (fd >= 0) ::close(fd);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  // Closes now and reports the close's own failure (a delayed write error).
  int Close() {
    const int result = ::close(fd);
    fd = -1;
    return result;
  }
};

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void Fail(const QString& text, int error = 0) {
  // An error of 0 adds no text; otherwise the strerror text is appended in parentheses.
  if (error) throw EFileOperation(text + QStringLiteral(" (") + ErrorText(error) + QLatin1Char(')'));
  throw EFileOperation(text);
}

QString Shown(const QString& path) { return DisplayFileName(path); }

// 1 MiB per copy_file_range call or read, so progress and cancel are checked after at most that
// many bytes.
constexpr std::int64_t kChunk = 1 << 20;

// Copies through the kernel where it can; false (nothing copied) when the
// two files do not allow it, so the caller copies by reads and writes.
bool KernelCopy(int in, int out, std::int64_t* copied, TCopyProgress* progress, const QString& source,
                const QString& dest) {
  for (;;) {
    const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // Falling back is allowed only while copied is still 0, so the read-write copy always starts
      // with nothing yet written.
      if (*copied == 0 && (error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
                           error == EBADF || error == EPERM))
        return false;
      // The same checks as a read or write: which side failed is not known.
      Fail(QStringLiteral("Error copying %1 to %2").arg(Shown(source), Shown(dest)), error);
    }
    // copy_file_range returns 0 at the end of the source, as read does.
    if (n == 0) return true;
    *copied += n;
    if (progress) {
      progress->done += n;
      if (progress->cancel) throw EFileOperationCancelled();
    }
  }
}

void ReadWriteCopy(int in, int out, std::int64_t* copied, TCopyProgress* progress, const QString& source,
                   const QString& dest) {
  std::vector<char> buffer(static_cast<std::size_t>(kChunk));
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      Fail(QStringLiteral("Error reading file %1").arg(Shown(source)), errno);
    }
    if (got == 0) return;
    ssize_t put = 0;
    // write may take fewer bytes than asked for; the loop sends the rest before reading more.
    while (put < got) {
      const ssize_t n = ::write(out, buffer.data() + put, std::size_t(got - put));
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
      }
      put += n;
    }
    *copied += got;
    if (progress) {
      progress->done += got;
      if (progress->cancel) throw EFileOperationCancelled();
    }
  }
}

bool Exists(const QString& path) {
  struct stat st {};
  return ::lstat(EncodeFileName(path).constData(), &st) == 0;
}

// The new file `dest`, written beside it and put in place only when
// complete, never over anything (the engine's one way to write a file).
TAtomicFile NewFile(const QString& dest, TSyncBatch* batch) {
  try {
    return TAtomicFile(EncodeFileName(dest).toStdString(), TAtomicReplace::Never, batch);
  } catch (const EAtomicFileError& e) {
    Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), e.Error());
  }
}

void Commit(TAtomicFile& file, const QString& dest) {
  try {
    file.Commit();
  } catch (const EAtomicFileError& e) {
    // EEXIST at commit means a file took the name in the meantime; it gets the same "Cannot
    // create" text as the check before the copy.
    if (e.Error() == EEXIST) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), EEXIST);
    Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), e.Error());
  }
}

void CopyFileInBatch(const QString& sourceName, const QString& destName, TCopyProgress* progress, TSyncBatch* batch) {
  const QString source = AbsoluteFileName(sourceName);
  const QString dest = AbsoluteFileName(destName);
  // Non-blocking: a FIFO given by mistake must not hang the open.
  TFd in(::open(EncodeFileName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.fd < 0) Fail(QStringLiteral("Cannot open file %1").arg(Shown(source)));
  struct stat st {};
  // Directories, devices and FIFOs are refused here, after the open, so the check applies to the
  // file actually opened.
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) Fail(QStringLiteral("Cannot open file %1").arg(Shown(source)));
  ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  // Checked before any writing starts; Commit still refuses a name that is taken later.
  if (Exists(dest)) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), EEXIST);
  // A batch of files may have set the total of all of them.
  if (progress && progress->total == 0) progress->total = st.st_size;

  TAtomicFile out = NewFile(dest, batch);
  const int fd = out.Descriptor();
  ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::int64_t copied = 0;
  // The kernel copy is tried first; ReadWriteCopy runs only when the kernel copy gave up with
  // nothing copied.
  if (!KernelCopy(in.fd, fd, &copied, progress, source, dest)) ReadWriteCopy(in.fd, fd, &copied, progress, source, dest);

  // A short read must never pass for the end of the file: the copy has to
  // hold exactly what the source held, before and after.
  struct stat now {}, written {};
  // Compares the source's size now with its size at the open and with the bytes copied, so a file
  // that grew or shrank during the copy fails with EIO.
  if (::fstat(in.fd, &now) != 0 || now.st_size != st.st_size || copied != st.st_size)
    Fail(QStringLiteral("Error reading file %1").arg(Shown(source)), EIO);
  // Permission bits, including setuid, setgid and sticky, and then the access and modification
  // times are carried over from the source.
  out.SetPermissions(st.st_mode & 07777);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (::futimens(fd, times) != 0) Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  // Checks the written size again through the new file's own descriptor before the file is put in
  // place.
  if (::fstat(fd, &written) != 0 || written.st_size != st.st_size)
    Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), EIO);
  Commit(out, dest);
}

// Renames `source` to `dest`, or across file systems copies it: then true,
// and the source is still to be deleted.
bool MoveOrCopy(const QString& sourceName, const QString& destName, TCopyProgress* progress, TSyncBatch* batch) {
  const QString source = AbsoluteFileName(sourceName);
  const QString dest = AbsoluteFileName(destName);
  const int error = RenameNoReplace(source, dest);
  // false here means the rename did the move: nothing was copied and there is no source left to
  // delete.
  if (error == 0) return false;
  if (error != EXDEV) throw EFCantMove(QStringLiteral("Cannot move file %1 (%2)").arg(Shown(source), ErrorText(error)));
  // Across file systems a read-only source is refused before any copy starts.
  if (HasFileAttribute(source, faReadOnly)) throw EFCantMove(QStringLiteral("Cannot move file %1").arg(Shown(source)));
  CopyFileInBatch(source, dest, progress, batch);
  return true;
}

}  // namespace

QString AbsoluteFileName(const QString& name) {
  if (name.startsWith(QLatin1Char('/')) || name.isEmpty()) return name;
  // getcwd with a null buffer allocates one, which is freed below; if it fails, the relative name
  // is returned unchanged.
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return name;
  const QString folder = DecodeFileName(QByteArray(cwd));
  std::free(cwd);
  return IncludeBackslash(folder) + name;
}

int RenameNoReplace(const QString& from, const QString& to) {
  return RenameWithoutReplacing(EncodeFileName(from).toStdString(), EncodeFileName(to).toStdString());
}

void CopyFileTo(const QString& source, const QString& dest, TCopyProgress* progress) {
  CopyFileInBatch(source, dest, progress, nullptr);
}

void MoveFileTo(const QString& sourceName, const QString& destName, TCopyProgress* progress) {
  // Nothing more to do when the rename moved the file.
  if (!MoveOrCopy(sourceName, destName, progress, nullptr)) return;
  const QString source = AbsoluteFileName(sourceName);
  if (::unlink(EncodeFileName(source).constData()) != 0) {
    // Two copies are no move: take the new one back, the source stays.
    const int unlinkError = errno;
    ::unlink(EncodeFileName(AbsoluteFileName(destName)).constData());
    throw EFCantMove(QStringLiteral("Cannot move file %1 (%2)").arg(Shown(source), ErrorText(unlinkError)));
  }
}

void TFileBatch::Copy(const QString& source, const QString& dest, TCopyProgress* progress) {
  CopyFileInBatch(source, dest, progress, &fSync);
  // Recorded with move false, so Finish deletes only the copy, and only when the copy did not
  // reach the disk.
  fCopied.push_back({AbsoluteFileName(source), AbsoluteFileName(dest), false});
}

void TFileBatch::Move(const QString& source, const QString& dest, TCopyProgress* progress) {
  // Only a move across file systems is recorded; a renamed file needs nothing from Finish.
  if (MoveOrCopy(source, dest, progress, &fSync)) fCopied.push_back({AbsoluteFileName(source), AbsoluteFileName(dest), true});
}

QStringList TFileBatch::Finish() {
  std::set<std::string> unsafe;  // copies not known to be on the disk
  // fSync.Finish reports the files whose sync failed, by encoded path, and each dest is matched
  // against these below.
  for (const TSyncBatch::TFailure& f : fSync.Finish()) unsafe.insert(f.file);
  QStringList failed;
  for (const TCopied& c : fCopied) {
    const QByteArray dest = EncodeFileName(c.dest);
    const bool onDisk = unsafe.count(dest.toStdString()) == 0;
    // A copy on disk is kept; for a move the source is then unlinked, and a failed unlink is
    // handled the same way as a failed sync.
    if (onDisk && (!c.move || ::unlink(EncodeFileName(c.source).constData()) == 0)) continue;
    // The source stays; the copy that would stand in for it goes.
    ::unlink(dest.constData());
    failed << c.source;
  }
  // Cleared, so a second Finish does not report the same files again.
  fCopied.clear();
  return failed;
}

void WriteNewFile(const QString& destName, const QByteArray& data) {
  const QString dest = AbsoluteFileName(destName);
  // A new file's permissions, the umask applied, come with the atomic file.
  TAtomicFile file = NewFile(dest, nullptr);
  qsizetype put = 0;
  while (put < data.size()) {
    // A short write is resumed from `put`; EINTR retries the same write.
    const ssize_t n = ::write(file.Descriptor(), data.constData() + put, std::size_t(data.size() - put));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
    }
    put += n;
  }
  Commit(file, dest);
}

std::int64_t FileSizeOf(const QString& name) {
  struct stat st {};
  // -1 for an empty name or one that stat cannot reach; stat follows links, so a link reports its
  // target's size.
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return -1;
  return st.st_size;
}

QDateTime FileChangeTime(const QString& name) {
  struct stat st {};
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return {};
  // Milliseconds built from the seconds and nanoseconds of the last modification.
  return QDateTime::fromMSecsSinceEpoch(std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

int FileAttributes(const QString& name) {
  struct stat st {};
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return -1;
  int attributes = 0;
  // Read Only is set only when there is no write bit for owner, group or others.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= faReadOnly;
  // Hidden means the name starts with a dot.
  if (FileNameOf(name).startsWith(QLatin1Char('.'))) attributes |= faHidden;
  if (S_ISDIR(st.st_mode)) attributes |= faDirectory;
  return attributes;
}

bool HasFileAttribute(const QString& name, int bits) {
  const int attributes = FileAttributes(name);
  // Every bit of `bits` must be set; a file that stat fails on never has any.
  return attributes >= 0 && (attributes & bits) == bits;
}

bool SetReadOnly(const QString& name, bool readOnly) {
  const QByteArray path = EncodeFileName(AbsoluteFileName(name));
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return false;
  // Setting read-only clears all three write bits, while clearing it adds only the owner's; for
  // example 0444 becomes 0644.
  const mode_t mode = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  return ::chmod(path.constData(), mode & 07777) == 0;
}

bool DeleteFileNow(const QString& path) { return ::unlink(EncodeFileName(AbsoluteFileName(path)).constData()) == 0; }

bool MakeFolder(const QString& path) { return ::mkdir(EncodeFileName(AbsoluteFileName(path)).constData(), 0777) == 0; }

bool RemoveFolder(const QString& path) { return ::rmdir(EncodeFileName(AbsoluteFileName(path)).constData()) == 0; }

QString VolumeRootOf(const QString& path) {
  QByteArray top = EncodeFileName(AbsoluteFileName(path));
  struct stat st {};
  // A path that stat cannot reach gives "/".
  if (::stat(top.constData(), &st) != 0) return QStringLiteral("/");
  while (top.size() > 1) {
    const qsizetype slash = top.lastIndexOf('/');
    const QByteArray parent = slash <= 0 ? QByteArray("/") : top.left(slash);
    struct stat up {};
    // Climbs while the parent is on the same device; the first parent on another device ends the
    // climb, so /mnt/usb/x on its own mount gives /mnt/usb.
    if (::stat(parent.constData(), &up) != 0 || up.st_dev != st.st_dev) break;
    top = parent;
  }
  return DecodeFileName(top);
}
