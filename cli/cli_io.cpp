#include "cli_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

#include "atomic_file.h"

namespace {

// Writes all of `data` to `fd`; raises with the system's reason.
void WriteAll(int fd, const std::string& name, const std::vector<std::uint8_t>& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EStreamError("Cannot write \"" + name + "\". " + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string CliDisplayName(const std::string& path) { return path == "-" ? "standard input" : path; }

const std::vector<std::uint8_t>& CliStandardInput() {
  static std::vector<std::uint8_t> data;
  static std::once_flag once;
  std::call_once(once, [] {
    std::uint8_t buffer[1 << 16];
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EStreamError(std::string("Cannot read standard input. ") + std::strerror(errno));
      if (n == 0) break;
      data.insert(data.end(), buffer, buffer + n);
    }
  });
  return data;
}

std::unique_ptr<TStream> OpenCliInput(const std::string& path) {
  if (path == "-") {
    const std::vector<std::uint8_t>& data = CliStandardInput();
    return std::make_unique<TBorrowedMemoryStream>(data.data(), static_cast<std::int64_t>(data.size()));
  }
  return std::make_unique<TFileStream>(path, TFileMode::OpenRead);
}

bool CliWritesStraightInto(const std::string& path) {
  if (path == "-") return true;
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode));
}

void WriteCliOutput(const std::string& path, bool noClobber, const std::function<void(TStream&)>& write) {
  if (CliWritesStraightInto(path)) {
    TMemoryStream encoded;
    write(encoded);
    if (path == "-") {
      WriteAll(STDOUT_FILENO, "standard output", encoded.Data());
      return;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw EFileOpenError(path, std::strerror(errno));
    try {
      WriteAll(fd, path, encoded.Data());
    } catch (...) {
      close(fd);
      throw;
    }
    close(fd);
    return;
  }
  struct stat st;
  if (noClobber && lstat(path.c_str(), &st) == 0) throw EStreamError("exists; --no-clobber keeps it");
  TAtomicFile file(path);
  {
    TFileStream stream(file.TempName(), TFileMode::Create);
    write(stream);
    stream.Flush();
  }
  file.Commit();
}
