#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "pg_stream.h"

namespace {

namespace fs = std::filesystem;

constexpr int kNameTries = 100;

std::string FolderOf(const fs::path& file) { return (file.has_parent_path() ? file.parent_path() : fs::path(".")).string(); }

// A name beside `file` that no other file is likely to have: ".name.XXXXXX".
std::string HiddenNameBeside(const fs::path& file) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());
  std::string suffix(6, 'X');
  for (char& c : suffix) c = kChars[random() % (sizeof kChars - 1)];
  return (fs::path(FolderOf(file)) / ("." + file.filename().string() + "." + suffix)).string();
}

// Best effort: the new name survives a power cut too.
void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

TAtomicFile::TAtomicFile(const std::string& target) : fShownName(target) {
  fs::path path(target);
  // Replace the file a symbolic link points to, not the link.
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) path = resolved;
  }
  fTarget = path.string();

  struct stat st;
  if (stat(fTarget.c_str(), &st) == 0) {
    // Saving over a file the user may not write is refused, as writing into it would be.
    if (faccessat(AT_FDCWD, fTarget.c_str(), W_OK, AT_EACCESS) != 0) Fail(errno);
    fKeepMode = true;
    fMode = st.st_mode & 07777;
  }

  // A nameless file where the file system has them; it is reached through
  // the process's own link to it until Commit gives it a name.
  const std::string folder = FolderOf(path);
  fFd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fFd >= 0) {
    fTemp = "/proc/self/fd/" + std::to_string(fFd);
    if (access(fTemp.c_str(), F_OK) != 0) {  // no /proc: the file could not be reopened
      close(fFd);
      fFd = -1;
    }
  }
  int error = errno;
  for (int i = 0; fFd < 0 && i < kNameTries; ++i) {
    fTemp = HiddenNameBeside(path);
    fFd = open(fTemp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    fNamed = fFd >= 0;
    error = errno;
    if (fFd < 0 && error != EEXIST) break;
  }
  if (fFd < 0) {
    fTemp.clear();
    Fail(error);
  }

  // The kernel gave the new file 0666 less the umask: that is what a new
  // target gets. Until Commit the owner must be able to write it.
  if (fstat(fFd, &st) != 0) {
    const int statError = errno;
    Discard();
    Fail(statError);
  }
  if (!fKeepMode) fMode = st.st_mode & 07777;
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
  throw EStreamError("Cannot create file \"" + fShownName + "\". " + std::strerror(error));
}

void TAtomicFile::Commit() {
  if (fchmod(fFd, fMode) != 0 || fsync(fFd) != 0) Fail(errno);
  if (fNamed) {
    if (std::rename(fTemp.c_str(), fTarget.c_str()) != 0) Fail(errno);
    fNamed = false;
  } else {
    LinkNameless();
  }
  close(fFd);
  fFd = -1;
  fTemp.clear();
  SyncFolder(FolderOf(fTarget));
}

// A new target takes the file's first name directly. A link cannot replace
// an existing file: the file is then linked under a hidden name and renamed
// over the target, which is atomic.
void TAtomicFile::LinkNameless() {
  if (linkat(AT_FDCWD, fTemp.c_str(), AT_FDCWD, fTarget.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
  if (errno != EEXIST) Fail(errno);
  for (int i = 0; i < kNameTries; ++i) {
    const std::string name = HiddenNameBeside(fTarget);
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

void WriteFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write) {
  TAtomicFile file(fileName);
  {
    TFileStream stream(file.TempName(), TFileMode::Create);
    write(stream);
    stream.Flush();
  }
  file.Commit();
}
