#include "atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <random>
#include <tuple>
#include <utility>

namespace {

constexpr int kNameTries = 100;
constexpr int kMaxLinks = 40;  // as the kernel's own limit on a path's links
const char kTempPrefix[] = ".vistamo-tmp-";
constexpr std::size_t kTempPrefixLength = sizeof kTempPrefix - 1;
constexpr std::size_t kTempRandomLength = 12;
// A temporary file older than this whose lock is free belongs to a save
// that died. The age covers the moment between making a file and locking it.
constexpr std::time_t kStaleSeconds = 60;

std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return file.substr(0, slash);
}

// Tests and file systems whose nameless files misbehave can ask for named
// temporary files everywhere.
bool NamelessFilesAllowed() { return std::getenv("VISTAMO_NO_O_TMPFILE") == nullptr; }

// A name in `folder` that no other file is likely to have.
std::string TempNameIn(const std::string& folder) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());
  std::string name = kTempPrefix;
  for (std::size_t i = 0; i < kTempRandomLength; ++i) name += kChars[random() % (sizeof kChars - 1)];
  return folder + "/" + name;
}

bool IsTempName(const char* name) {
  return std::strncmp(name, kTempPrefix, kTempPrefixLength) == 0 &&
         std::strlen(name) == kTempPrefixLength + kTempRandomLength;
}

// The file a chain of symbolic links ends at, dangling or not; `path` itself
// when it is no link.
std::string FollowLinks(std::string path) {
  for (int i = 0; i < kMaxLinks; ++i) {
    char buffer[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer);
    if (n <= 0 || n == static_cast<ssize_t>(sizeof buffer)) return path;
    const std::string link(buffer, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : FolderOf(path) + "/" + link;
  }
  return path;
}

// Removes the temporary files of saves that died in `folder`: ours by name,
// this user's, old, and with nobody holding their lock. A folder is looked
// at again only when the last look is older than a stale file has to be:
// nothing is missed, and a batch into one folder reads it once.
void RemoveStaleTemps(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  // The folder by device, inode and birth time (where the file system keeps
  // it): a folder made anew may get the inode of one removed before.
  struct statx sx;
  if (statx(dir, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &sx) != 0) {
    close(dir);
    return;
  }
  const bool born = sx.stx_mask & STATX_BTIME;
  const std::tuple<unsigned, unsigned, unsigned long long, long long, unsigned> key{
      sx.stx_dev_major, sx.stx_dev_minor, sx.stx_ino, born ? sx.stx_btime.tv_sec : 0,
      born ? sx.stx_btime.tv_nsec : 0};
  const std::time_t now = std::time(nullptr);
  {
    static std::mutex lock;
    static std::map<decltype(key), std::time_t> looked;
    const std::lock_guard<std::mutex> hold(lock);
    const auto it = looked.find(key);
    if (it != looked.end() && now - it->second <= kStaleSeconds) {
      close(dir);
      return;
    }
    looked[key] = now;
  }
  const int listed = dup(dir);
  DIR* entries = listed >= 0 ? fdopendir(listed) : nullptr;
  if (!entries) {
    if (listed >= 0) close(listed);
    close(dir);
    return;
  }
  while (const dirent* e = readdir(entries)) {
    if (!IsTempName(e->d_name)) continue;
    const int fd = openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat file, named;
    if (fstat(fd, &file) == 0 && S_ISREG(file.st_mode) && file.st_uid == geteuid() &&
        now - file.st_mtime > kStaleSeconds && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == file.st_dev &&
        named.st_ino == file.st_ino)
      unlinkat(dir, e->d_name, 0);
    close(fd);
  }
  closedir(entries);
  close(dir);
}

// Flushes a folder's entries, so a new name in it survives a power cut.
// Returns 0 or the errno; a file system that cannot flush folders counts as
// done.
int SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = fsync(fd) == 0 ? 0 : errno;
  close(fd);
  if (error == EINVAL || error == EROFS || error == ENOTSUP) error = 0;
  return error;
}

// Flushes the committed file `file`, when it is still the one that was
// committed (`device`, `inode`).
int SyncCommitted(const std::string& file, unsigned long long device, unsigned long long inode) {
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  int error = 0;
  if (fstat(fd, &st) != 0)
    error = errno;
  else if (static_cast<unsigned long long>(st.st_dev) != device ||
           static_cast<unsigned long long>(st.st_ino) != inode)
    error = ENOENT;  // replaced since: the copy that was made is gone
  else if (fsync(fd) != 0)
    error = errno;
  close(fd);
  return error;
}

}  // namespace

// ------------------------------------------------------------------ batch

TSyncBatch::~TSyncBatch() { Finish(); }

void TSyncBatch::Add(TEntry entry) {
  const std::lock_guard<std::mutex> hold(fLock);
  fEntries.push_back(std::move(entry));
}

std::vector<TSyncBatch::TFailure> TSyncBatch::Finish() {
  std::vector<TEntry> entries;
  {
    const std::lock_guard<std::mutex> hold(fLock);
    entries.swap(fEntries);
  }
  std::vector<TFailure> failures;
  std::map<std::string, std::vector<const TEntry*>> folders;
  for (const TEntry& e : entries) {
    const int error = e.flushed ? 0 : SyncCommitted(e.file, e.device, e.inode);
    if (error)
      failures.push_back({e.shownName, error});
    else
      folders[e.folder].push_back(&e);
  }
  for (const auto& [folder, files] : folders)
    if (const int error = SyncFolder(folder))
      for (const TEntry* e : files) failures.push_back({e->shownName, error});
  return failures;
}

// ------------------------------------------------------------------- file

TAtomicFile::TAtomicFile(const std::string& target, TAtomicReplace replace, TSyncBatch* batch)
    : fShownName(target), fReplace(replace), fBatch(batch) {
  // Replace the file a symbolic link names, not the link; a name that may
  // not be replaced is taken as it is.
  fTarget = replace == TAtomicReplace::Allowed ? FollowLinks(target) : target;
  bool keepMode = false;
  struct stat st;
  if (replace == TAtomicReplace::Never) {
    if (lstat(fTarget.c_str(), &st) == 0) Fail(EEXIST);
  } else if (stat(fTarget.c_str(), &st) == 0) {
    // Saving over a file the user may not write is refused, as writing into it would be.
    if (faccessat(AT_FDCWD, fTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
    keepMode = true;
    fMode = st.st_mode & 07777;
  }

  // A nameless file where the file system has them; it is reached through
  // the process's own link to it until Commit gives it a name.
  const std::string folder = FolderOf(fTarget);
  int error = 0;
  if (NamelessFilesAllowed()) {
    fFd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    error = errno;
    if (fFd >= 0) {
      fTemp = "/proc/self/fd/" + std::to_string(fFd);
      if (access(fTemp.c_str(), F_OK) != 0) {  // no /proc: the file could not be reopened
        close(fFd);
        fFd = -1;
      }
    }
  }
  if (fFd < 0) {
    RemoveStaleTemps(folder);
    for (int i = 0; fFd < 0 && i < kNameTries; ++i) {
      fTemp = TempNameIn(folder);
      fFd = open(fTemp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
      fNamed = fFd >= 0;
      error = errno;
      if (fFd < 0 && error != EEXIST) break;
    }
  }
  if (fFd < 0) {
    fTemp.clear();
    Fail(error);
  }
  // Held until the file is closed: nobody takes a live save's file for a
  // dead one's (and a named file's lock also guards the hidden name a
  // nameless one may get for a moment on Commit).
  flock(fFd, LOCK_EX | LOCK_NB);

  // The kernel gave the new file 0666 less the umask: that is what a new
  // target gets. Until Commit the owner must be able to write it.
  if (fstat(fFd, &st) != 0) {
    const int statError = errno;
    Discard();
    Fail(statError);
  }
  if (!keepMode) fMode = st.st_mode & 07777;
  if (!(st.st_mode & S_IWUSR)) fchmod(fFd, (st.st_mode & 07777) | S_IWUSR);
}

TAtomicFile::~TAtomicFile() { Discard(); }

void TAtomicFile::Discard() {
  if (fFd >= 0) close(fFd);
  fFd = -1;
  if (fNamed) unlink(fTemp.c_str());
  fNamed = false;
}

void TAtomicFile::Fail(int error) const {
  throw EAtomicFileError("Cannot create file \"" + fShownName + "\". " + std::strerror(error), error);
}

void TAtomicFile::Commit() {
  try {
    Put();
  } catch (...) {
    Discard();  // a failed commit leaves nothing behind, at once
    throw;
  }
}

void TAtomicFile::Put() {
  if (fchmod(fFd, fMode) != 0) Fail(errno);
  // A new file in a batch reaches the disk at the batch's Finish; its
  // writing starts now, so that Finish mostly waits for what is under way.
  // A file that replaces another is on the disk before it takes the name.
  struct stat st;
  const bool replaces = fReplace == TAtomicReplace::Allowed && lstat(fTarget.c_str(), &st) == 0;
  const bool deferred = fBatch && !replaces;
  if (deferred)
    sync_file_range(fFd, 0, 0, SYNC_FILE_RANGE_WRITE);
  else if (fsync(fFd) != 0)
    Fail(errno);
  if (fstat(fFd, &st) != 0) Fail(errno);
  Place();
  fNamed = false;
  close(fFd);
  fFd = -1;
  fTemp.clear();
  const std::string folder = FolderOf(fTarget);
  if (fBatch)
    fBatch->Add({fTarget, fShownName, folder, static_cast<unsigned long long>(st.st_dev),
                 static_cast<unsigned long long>(st.st_ino), !deferred});
  else
    SyncFolder(folder);  // best effort: the file itself is on the disk
}

void TAtomicFile::Place() {
  if (fNamed) {
    const int error = fReplace == TAtomicReplace::Never ? RenameWithoutReplacing(fTemp, fTarget)
                                                        : (std::rename(fTemp.c_str(), fTarget.c_str()) == 0 ? 0 : errno);
    if (error) Fail(error);
    return;
  }
  if (fReplace == TAtomicReplace::Never) {
    // A link never replaces: it fails when the name was taken meanwhile.
    if (linkat(AT_FDCWD, fTemp.c_str(), AT_FDCWD, fTarget.c_str(), AT_SYMLINK_FOLLOW) != 0) Fail(errno);
    return;
  }
  LinkNameless();
}

// A new target takes the file's first name directly. A link cannot replace
// an existing file: the file is then linked under a hidden name and renamed
// over the target, which is atomic.
void TAtomicFile::LinkNameless() {
  if (linkat(AT_FDCWD, fTemp.c_str(), AT_FDCWD, fTarget.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno != EEXIST) Fail(errno);
  const std::string folder = FolderOf(fTarget);
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = TempNameIn(folder);
    if (linkat(AT_FDCWD, fTemp.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      Fail(errno);
    }
    if (std::rename(name.c_str(), fTarget.c_str()) != 0) {
      const int error = errno;
      unlink(name.c_str());
      Fail(error);
    }
    return;
  }
  Fail(EEXIST);
}

void WriteFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write,
                         TAtomicReplace replace) {
  TAtomicFile file(fileName, replace);
  {
    TFileStream stream(file.TempName(), TFileMode::Create);
    write(stream);
    stream.Flush();
  }
  file.Commit();
}

int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
  // A file system without the flag: a hard link fails on a taken name, so
  // link and unlink still never replace.
  if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
    if (unlink(from.c_str()) == 0) return 0;
    error = errno;
    unlink(to.c_str());
    return error;
  }
  error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS) return error;
  // Neither (a file system without hard links): the best left is to look
  // right before renaming.
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}
