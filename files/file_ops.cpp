#include "files/file_ops.h"

#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "files/file_names.h"
#include "platform/paths.h"

namespace {

// Closes the descriptor on every way out.
struct TFd {
  int fd = -1;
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

// A temporary file that is removed unless it was renamed into place.
struct TTempFile {
  QByteArray name;
  bool kept = false;
  ~TTempFile() {
    if (!name.isEmpty() && !kept) ::unlink(name.constData());
  }
};

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

[[noreturn]] void Fail(const QString& text, int error = 0) {
  if (error) throw EFileOperation(text + QStringLiteral(" (") + ErrorText(error) + QLatin1Char(')'));
  throw EFileOperation(text);
}

QString Shown(const QString& path) { return DisplayFileName(path); }

// Flushes a folder's entries, so a rename into it survives a crash.
void SyncFolder(const QString& folder) {
  const int fd = ::open(EncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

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
      if (*copied == 0 && (error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP ||
                           error == EBADF || error == EPERM))
        return false;
      // The same checks as a read or write: which side failed is not known.
      Fail(QStringLiteral("Error copying %1 to %2").arg(Shown(source), Shown(dest)), error);
    }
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

// Makes a hidden temporary file in `folder`; its descriptor, or throws.
int MakeTempIn(const QString& folder, const QString& dest, TTempFile* temp) {
  QByteArray pattern = EncodeFileName(IncludeBackslash(folder)) + ".vistamo-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), errno);
  temp->name = pattern;
  return fd;
}

// Renames the finished temporary file to `dest` without replacing anything.
void PlaceTemp(TTempFile* temp, const QString& dest) {
  const int error = RenameNoReplace(DecodeFileName(temp->name), dest);
  if (error) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), error);
  temp->kept = true;
  SyncFolder(FolderOf(dest));
}

// The process's umask, read without changing it (umask() would, for a
// moment, for every thread).
mode_t CurrentUmask() {
  if (FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(f);
    if (found) return mode_t(mask);
  }
  return 022;
}

bool Exists(const QString& path) {
  struct stat st {};
  return ::lstat(EncodeFileName(path).constData(), &st) == 0;
}

}  // namespace

QString AbsoluteFileName(const QString& name) {
  if (name.startsWith(QLatin1Char('/')) || name.isEmpty()) return name;
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return name;
  const QString folder = DecodeFileName(QByteArray(cwd));
  std::free(cwd);
  return IncludeBackslash(folder) + name;
}

int RenameNoReplace(const QString& from, const QString& to) {
  const QByteArray f = EncodeFileName(from);
  const QByteArray t = EncodeFileName(to);
  if (::renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
  // A file system without the flag: a hard link fails on a taken name, so
  // link and unlink still never replace.
  if (::linkat(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), 0) == 0) {
    if (::unlink(f.constData()) == 0) return 0;
    error = errno;
    ::unlink(t.constData());
    return error;
  }
  error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) return error;
  // Neither (a file system without hard links): the best left is to look
  // right before renaming.
  struct stat st {};
  if (::lstat(t.constData(), &st) == 0) return EEXIST;
  if (::rename(f.constData(), t.constData()) == 0) return 0;
  return errno;
}

void CopyFileTo(const QString& sourceName, const QString& destName, TCopyProgress* progress) {
  const QString source = AbsoluteFileName(sourceName);
  const QString dest = AbsoluteFileName(destName);
  // Non-blocking: a FIFO given by mistake must not hang the open.
  TFd in(::open(EncodeFileName(source).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (in.fd < 0) Fail(QStringLiteral("Cannot open file %1").arg(Shown(source)));
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) Fail(QStringLiteral("Cannot open file %1").arg(Shown(source)));
  ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  if (Exists(dest)) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), EEXIST);
  if (progress) progress->total = st.st_size;

  TTempFile temp;
  TFd out(MakeTempIn(FolderOf(dest), dest, &temp));
  ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::int64_t copied = 0;
  if (!KernelCopy(in.fd, out.fd, &copied, progress, source, dest))
    ReadWriteCopy(in.fd, out.fd, &copied, progress, source, dest);

  // A short read must never pass for the end of the file: the copy has to
  // hold exactly what the source held, before and after.
  struct stat now {}, written {};
  if (::fstat(in.fd, &now) != 0 || now.st_size != st.st_size || copied != st.st_size)
    Fail(QStringLiteral("Error reading file %1").arg(Shown(source)), EIO);
  if (::fchmod(out.fd, st.st_mode & 07777) != 0)
    Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  const timespec times[2] = {st.st_atim, st.st_mtim};
  if (::futimens(out.fd, times) != 0) Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  if (::fsync(out.fd) != 0) Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  if (::fstat(out.fd, &written) != 0 || written.st_size != st.st_size)
    Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), EIO);
  if (out.Close() != 0) Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  PlaceTemp(&temp, dest);
}

void MoveFileTo(const QString& sourceName, const QString& destName, TCopyProgress* progress) {
  const QString source = AbsoluteFileName(sourceName);
  const QString dest = AbsoluteFileName(destName);
  const int error = RenameNoReplace(source, dest);
  if (error == 0) return;
  if (error != EXDEV) throw EFCantMove(QStringLiteral("Cannot move file %1 (%2)").arg(Shown(source), ErrorText(error)));
  if (HasFileAttribute(source, faReadOnly)) throw EFCantMove(QStringLiteral("Cannot move file %1").arg(Shown(source)));
  CopyFileTo(source, dest, progress);
  if (::unlink(EncodeFileName(source).constData()) != 0) {
    // Two copies are no move: take the new one back, the source stays.
    const int unlinkError = errno;
    ::unlink(EncodeFileName(dest).constData());
    throw EFCantMove(QStringLiteral("Cannot move file %1 (%2)").arg(Shown(source), ErrorText(unlinkError)));
  }
}

void WriteNewFile(const QString& destName, const QByteArray& data) {
  const QString dest = AbsoluteFileName(destName);
  if (Exists(dest)) Fail(QStringLiteral("Cannot create file %1").arg(Shown(dest)), EEXIST);
  TTempFile temp;
  TFd out(MakeTempIn(FolderOf(dest), dest, &temp));
  qsizetype put = 0;
  while (put < data.size()) {
    const ssize_t n = ::write(out.fd, data.constData() + put, std::size_t(data.size() - put));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
    }
    put += n;
  }
  // Permissions as a newly created file would get them (the umask applies).
  if (::fchmod(out.fd, 0666 & ~CurrentUmask()) != 0 || ::fsync(out.fd) != 0 || out.Close() != 0)
    Fail(QStringLiteral("Error writing file %1").arg(Shown(dest)), errno);
  PlaceTemp(&temp, dest);
}

std::int64_t FileSizeOf(const QString& name) {
  struct stat st {};
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return -1;
  return st.st_size;
}

QDateTime FileChangeTime(const QString& name) {
  struct stat st {};
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return {};
  return QDateTime::fromMSecsSinceEpoch(std::int64_t(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
}

int FileAttributes(const QString& name) {
  struct stat st {};
  if (name.isEmpty() || ::stat(EncodeFileName(AbsoluteFileName(name)).constData(), &st) != 0) return -1;
  int attributes = 0;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= faReadOnly;
  if (FileNameOf(name).startsWith(QLatin1Char('.'))) attributes |= faHidden;
  if (S_ISDIR(st.st_mode)) attributes |= faDirectory;
  return attributes;
}

bool HasFileAttribute(const QString& name, int bits) {
  const int attributes = FileAttributes(name);
  return attributes >= 0 && (attributes & bits) == bits;
}

bool SetReadOnly(const QString& name, bool readOnly) {
  const QByteArray path = EncodeFileName(AbsoluteFileName(name));
  struct stat st {};
  if (::stat(path.constData(), &st) != 0) return false;
  const mode_t mode = readOnly ? (st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH)) : (st.st_mode | S_IWUSR);
  return ::chmod(path.constData(), mode & 07777) == 0;
}

bool DeleteFileNow(const QString& path) { return ::unlink(EncodeFileName(AbsoluteFileName(path)).constData()) == 0; }

bool MakeFolder(const QString& path) { return ::mkdir(EncodeFileName(AbsoluteFileName(path)).constData(), 0777) == 0; }

bool RemoveFolder(const QString& path) { return ::rmdir(EncodeFileName(AbsoluteFileName(path)).constData()) == 0; }

QString VolumeRootOf(const QString& path) {
  QByteArray top = EncodeFileName(AbsoluteFileName(path));
  struct stat st {};
  if (::stat(top.constData(), &st) != 0) return QStringLiteral("/");
  while (top.size() > 1) {
    const qsizetype slash = top.lastIndexOf('/');
    const QByteArray parent = slash <= 0 ? QByteArray("/") : top.left(slash);
    struct stat up {};
    if (::stat(parent.constData(), &up) != 0 || up.st_dev != st.st_dev) break;
    top = parent;
  }
  return DecodeFileName(top);
}
