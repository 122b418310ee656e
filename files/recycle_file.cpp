// The desktop's trash as file managers share it: a file goes to "files/" of a
// trash folder under a free name, and "info/<name>.trashinfo" records where
// it came from and when, so it can be put back. The user's own trash lives in
// the data folder; a file on another volume goes to that volume's trash
// folder at its top (".Trash/<uid>" or ".Trash-<uid>"), since a trash move
// is a rename and never a copy.
#include <QDateTime>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/file_names.h"
#include "files/file_ops.h"
#include "platform/paths.h"

namespace {

struct TTrash {
  QByteArray files;
  QByteArray info;
  QByteArray top;  // the volume's top folder; empty for the user's own trash
};

// A folder of ours: made when missing, and never a link or someone else's.
bool OwnFolder(const QByteArray& path) {
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

bool MakePath(const QByteArray& path) {
  for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
    if (::mkdir(path.left(slash).constData(), 0700) != 0 && errno != EEXIST) return false;
  return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

bool WithSubfolders(const QByteArray& trash, TTrash* out) {
  out->files = trash + "/files";
  out->info = trash + "/info";
  return OwnFolder(out->files) && OwnFolder(out->info);
}

QByteArray DataHome() {
  const QByteArray xdg = qgetenv("XDG_DATA_HOME");
  if (xdg.startsWith('/')) return xdg;
  return qgetenv("HOME") + "/.local/share";
}

bool HomeTrash(dev_t device, TTrash* out) {
  const QByteArray data = DataHome();
  if (!MakePath(data)) return false;
  const QByteArray trash = data + "/Trash";
  if (!OwnFolder(trash)) return false;
  struct stat st {};
  if (::stat(trash.constData(), &st) != 0 || st.st_dev != device) return false;
  return WithSubfolders(trash, out);
}

bool VolumeTrash(const QByteArray& top, TTrash* out) {
  const QByteArray base = top == "/" ? QByteArray() : top;
  const QByteArray uid = QByteArray::number(::getuid());
  // A shared ".Trash" counts only with the sticky bit and not as a link.
  struct stat st {};
  const QByteArray shared = base + "/.Trash";
  if (::lstat(shared.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
    if (OwnFolder(shared + '/' + uid) && WithSubfolders(shared + '/' + uid, out)) {
      out->top = top;
      return true;
    }
  }
  const QByteArray own = base + "/.Trash-" + uid;
  if (!OwnFolder(own) || !WithSubfolders(own, out)) return false;
  out->top = top;
  return true;
}

bool WriteAll(int fd, const QByteArray& data) {
  qsizetype put = 0;
  while (put < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + put, std::size_t(data.size() - put));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    put += n;
  }
  return true;
}

}  // namespace

bool RecycleFile(const QString& pathName) {
  const QString absolute = AbsoluteFileName(pathName);
  const QByteArray path = EncodeFileName(absolute);
  struct stat st {};
  if (path.isEmpty() || ::lstat(path.constData(), &st) != 0) return false;
  TTrash trash;
  if (!HomeTrash(st.st_dev, &trash) && !VolumeTrash(EncodeFileName(VolumeRootOf(FolderOf(absolute))), &trash))
    return false;

  // The path as the trash records it: whole for the user's trash, from the
  // volume's top for a volume's trash.
  QByteArray recorded = path;
  if (!trash.top.isEmpty()) recorded = path.mid(trash.top == "/" ? 1 : trash.top.size() + 1);
  const QByteArray info = "[Trash Info]\nPath=" + recorded.toPercentEncoding("/") +
                          "\nDeletionDate=" +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() +
                          "\n";

  const QString name = FileNameOf(absolute);
  for (int n = 1; n <= 10000; ++n) {
    const QByteArray candidate = EncodeFileName(NumberedName(name, n));
    const QByteArray infoName = trash.info + '/' + candidate + ".trashinfo";
    // The info file claims the name; whoever makes it first owns it.
    const int fd = ::open(infoName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = WriteAll(fd, info);
    if (::close(fd) != 0 || !written) {
      ::unlink(infoName.constData());
      return false;
    }
    const int error = RenameNoReplace(absolute, DecodeFileName(trash.files + '/' + candidate));
    if (error == 0) return true;
    ::unlink(infoName.constData());
    if (error != EEXIST) return false;
  }
  return false;
}
