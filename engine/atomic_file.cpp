#include "atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "pg_stream.h"

TAtomicFile::TAtomicFile(const std::string& target) {
  namespace fs = std::filesystem;
  fs::path path(target);
  // Replace the file a symbolic link points to, not the link.
  std::error_code ec;
  if (fs::is_symlink(path, ec)) {
    const fs::path resolved = fs::weakly_canonical(path, ec);
    if (!ec) path = resolved;
  }
  fTarget = path.string();
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string pattern = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw EStreamError("Cannot create file \"" + target + "\". " + std::strerror(errno));
  // Keep the permissions of the file being replaced; a new file gets the
  // usual ones (0666 less the umask) instead of mkstemp's 0600.
  struct stat st;
  mode_t mode;
  if (stat(fTarget.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);
  close(fd);
  fTemp = pattern;
}

TAtomicFile::~TAtomicFile() {
  if (!fTemp.empty()) std::remove(fTemp.c_str());
}

void TAtomicFile::Commit() {
  if (std::rename(fTemp.c_str(), fTarget.c_str()) != 0)
    throw EStreamError("Cannot create file \"" + fTarget + "\". " + std::strerror(errno));
  fTemp.clear();
}
