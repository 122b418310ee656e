/*
 * Reads and writes the CLI's files, standard streams and named pipes. TGrowingBuffer holds memory
 * that grows by realloc, and TGrowingStream puts a seekable stream over it for outputs that are
 * encoded in memory. CliStandardInput fills one static buffer once. OpenCliInput lends that buffer
 * to its streams, so the bytes stay valid for the rest of the program. WriteCliOutput picks one of
 * three routes: standard output (reopened by path, or copied out), a FIFO or device written
 * through a descriptor, or an atomic temporary file.
 */
#include "cli_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "atomic_file.h"

namespace {

// How long a FIFO write waits for a reader: five seconds.
constexpr std::chrono::seconds kPipeReaderWait{5};

// Writes all of `data` to `fd`; raises with the system's reason.
void WriteAll(int fd, const std::string& name, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    // A write cut short by a signal is retried; a partial write continues from where it stopped.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EStreamError("Cannot write \"" + name + "\". " + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

// Standard input or output as a path the file stream can open, when it is a
// regular file read or written from its start (a redirection such as
// "< in.ppm" or "> out.png"): then it needs no copy in memory. Empty
// otherwise.
std::string RegularStandardFile(int fd) {
  struct stat st;
  // The descriptor must be a regular file at offset 0, because opening the /proc path starts again
  // from the beginning. A descriptor placed elsewhere takes the in-memory route instead.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || lseek(fd, 0, SEEK_CUR) != 0) return "";
  // Standard output opened for appending (">>") also takes the in-memory route, so its bytes go
  // through the descriptor itself.
  if (fd == STDOUT_FILENO && (fcntl(fd, F_GETFL) & O_APPEND)) return "";
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

TGrowingBuffer::~TGrowingBuffer() { std::free(fData); }

// Capacity at least doubles, and is never below 1 MiB. For example, from empty, a request for 3
// MiB grows 1 → 2 → 4 MiB. A pointer returned earlier becomes invalid once the buffer grows.
std::uint8_t* TGrowingBuffer::Room(std::size_t extra) {
  if (fCapacity - fSize < extra) {
    std::size_t capacity = std::max<std::size_t>(fCapacity * 2, 1 << 20);
    while (capacity - fSize < extra) capacity *= 2;
    auto* data = static_cast<std::uint8_t*>(std::realloc(fData, capacity));
    if (!data) throw EStreamError("Out of memory");
    fData = data;
    fCapacity = capacity;
    // Huge pages: far fewer page faults for a buffer of many megabytes.
    madvise(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(fData) & ~std::uintptr_t{4095}), fCapacity,
            MADV_HUGEPAGE);
  }
  return fData + fSize;
}

std::int64_t TGrowingStream::Read(void* buffer, std::int64_t count) {
  return MemoryRead(fBuffer.Data(), Size(), fPos, buffer, count);
}

std::int64_t TGrowingStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = fPos + count;
  if (end > Size()) {
    // Covers both the new bytes and any gap between the end and fPos.
    const std::size_t grow = static_cast<std::size_t>(end - Size());
    std::uint8_t* room = fBuffer.Room(grow);
    // A gap left by a seek past the end reads as zeros.
    if (fPos > Size()) std::memset(room, 0, static_cast<std::size_t>(fPos - Size()));
    fBuffer.Commit(grow);
  }
  std::memcpy(fBuffer.Data() + fPos, buffer, static_cast<std::size_t>(count));
  fPos = end;
  return count;
}

std::int64_t TGrowingStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return MemorySeek(Size(), fPos, offset, origin);
}

std::string CliDisplayName(const std::string& path) { return path == "-" ? "standard input" : path; }

const TGrowingBuffer& CliStandardInput() {
  static TGrowingBuffer data;
  static std::once_flag once;
  // If reading throws, call_once leaves the flag unset, so a later call runs the read again.
  std::call_once(once, [] {
    struct stat st;
    // For a regular file, the buffer is sized so one read can take the whole file; a pipe is read
    // in 1 MiB steps until read returns 0.
    const std::size_t chunk = fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
                                  ? static_cast<std::size_t>(st.st_size) + 1
                                  : std::size_t{1} << 20;
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, data.Room(chunk), chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EStreamError(std::string("Cannot read standard input. ") + std::strerror(errno));
      if (n == 0) break;
      data.Commit(static_cast<std::size_t>(n));
    }
  });
  return data;
}

std::unique_ptr<TStream> OpenCliInput(const std::string& path) {
  if (path == "-") {
    if (const std::string file = RegularStandardFile(STDIN_FILENO); !file.empty())
      return std::make_unique<TFileStream>(file, TFileMode::OpenRead);
    const TGrowingBuffer& data = CliStandardInput();
    // The stream borrows the static buffer and does not own it; the buffer lives until the program
    // ends.
    return std::make_unique<TBorrowedMemoryStream>(data.Data(), static_cast<std::int64_t>(data.Size()));
  }
  return std::make_unique<TFileStream>(path, TFileMode::OpenRead);
}

bool CliWritesStraightInto(const std::string& path) {
  if (path == "-") return true;
  struct stat st;
  // stat follows symbolic links; a path that does not exist is not written straight into, so it
  // goes the temporary-file way.
  return stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode));
}

int OpenCliStraightOutput(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) {
    // A plain open would wait for a reader for ever; the reader of a
    // pipeline may start a moment after the writer.
    const auto until = std::chrono::steady_clock::now() + kPipeReaderWait;
    for (;;) {
      // With O_NONBLOCK, opening a FIFO for writing fails with ENXIO while no one reads it,
      // instead of blocking.
      const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        // Back to blocking mode, so WriteAll waits for a slow reader instead of failing with
        // EAGAIN.
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
      }
      if (errno != ENXIO && errno != EINTR) throw EFileOpenError(path, std::strerror(errno));
      if (std::chrono::steady_clock::now() >= until)
        throw EStreamError("no program reads from this named pipe (waited " +
                           std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kPipeReaderWait).count()) +
                           " s)");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal.
  const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw EFileOpenError(path, std::strerror(errno));
  return fd;
}

void WriteCliOutput(const std::string& path, bool noClobber, const std::function<void(TStream&)>& write,
                    TSyncBatch* batch) {
  if (path == "-") {
    if (const std::string file = RegularStandardFile(STDOUT_FILENO); !file.empty()) {
      TFileStream stream(file, TFileMode::Create);
      write(stream);
      stream.Flush();
      return;
    }
    TGrowingStream encoded;
    write(encoded);
    // The whole file is encoded first, so a failed encoding writes nothing to standard output.
    WriteAll(STDOUT_FILENO, "standard output", encoded.Buffer().Data(), encoded.Buffer().Size());
    return;
  }
  if (CliWritesStraightInto(path)) {
    // Opened before encoding, so a FIFO with no reader fails before any encoding work is done.
    const int fd = OpenCliStraightOutput(path);
    try {
      TGrowingStream encoded;
      write(encoded);
      WriteAll(fd, path, encoded.Buffer().Data(), encoded.Buffer().Size());
    } catch (...) {
      close(fd);
      throw;
    }
    close(fd);
    return;
  }
  try {
    TAtomicFile file(path, noClobber ? TAtomicReplace::Never : TAtomicReplace::Allowed, batch);
    {
      // The inner scope closes the stream before Commit moves the temporary file into place.
      TFileStream stream(file.TempName(), TFileMode::Create);
      write(stream);
      stream.Flush();
    }
    file.Commit();
  } catch (const EAtomicFileError& e) {
    // Also when the file appeared while this one was being made.
    if (noClobber && e.Error() == EEXIST) throw EStreamError("exists; --no-clobber keeps it");
    throw;
  }
}
