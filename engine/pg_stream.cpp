/*
 * Builds byte streams on three virtual operations, Read, Write and Seek. TStream adds exact-count
 * transfers, fixed-width little- and big-endian integers, size queries and bulk copying on top of
 * them. TFileStream wraps a stdio FILE obtained from a descriptor, after making sure the target is
 * a regular file. TMemoryStream owns a growable byte vector. TBorrowedMemoryStream reads bytes
 * owned by someone else and refuses writes. The two memory streams share MemoryRead and
 * MemorySeek, which keep the position in a variable the caller passes in. Failures surface as
 * EStreamError, or as EFileOpenError when opening.
 */
#include "pg_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// Generic size: note the position, seek to the end, then seek back. Any seek failure propagates
// from Seek. Memory and file streams override this.
std::int64_t TStream::Size() {
  const std::int64_t pos = Seek(0, TSeekOrigin::Current);
  const std::int64_t size = Seek(0, TSeekOrigin::End);
  Seek(pos, TSeekOrigin::Beginning);
  return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A zero count succeeds without calling Read, a negative count throws, and a short read throws.
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EStreamError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EStreamError("Stream write error");
}

std::uint8_t TStream::ReadByte() {
  std::uint8_t b;
  ReadBuffer(&b, 1);
  return b;
}

std::uint16_t TStream::ReadU16LE() {
  std::uint8_t b[2];
  ReadBuffer(b, 2);
  // Bytes 0x34 0x12 give 0x1234.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t TStream::ReadU32LE() {
  std::uint8_t b[4];
  ReadBuffer(b, 4);
  // b[3] is widened before the 24-bit shift because a promoted int cannot hold 0x80 << 24. The
  // other shifts fit in int. Bytes 78 56 34 12 give 0x12345678.
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint16_t TStream::ReadU16BE() {
  std::uint8_t b[2];
  ReadBuffer(b, 2);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t TStream::ReadU32BE() {
  std::uint8_t b[4];
  ReadBuffer(b, 4);
  // Here b[0] takes the top byte, so it is the one widened before its shift.
  return (static_cast<std::uint32_t>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
}

void TStream::WriteByte(std::uint8_t v) { WriteBuffer(&v, 1); }

void TStream::WriteU16LE(std::uint16_t v) {
  // Low byte first: 0x1234 is written as 0x34, 0x12.
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
  WriteBuffer(b, 2);
}

void TStream::WriteU32LE(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                             static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
  WriteBuffer(b, 4);
}

void TStream::WriteU16BE(std::uint16_t v) {
  // High byte first: 0x1234 is written as 0x12, 0x34.
  const std::uint8_t b[2] = {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  WriteBuffer(b, 2);
}

void TStream::WriteU32BE(std::uint32_t v) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                             static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
  WriteBuffer(b, 4);
}

// Copies through a 64 KiB buffer. When count >= 0 the count is exact, and an early end of the
// source throws. When count < 0 the copy runs until Read returns 0 or less. For example, count =
// 100000 reads 65536, then 34464, then stops with want = 0. Count 0 returns 0 without reading.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  std::vector<std::uint8_t> buf(1 << 16);
  std::int64_t done = 0;
  for (;;) {
    std::int64_t want = static_cast<std::int64_t>(buf.size());
    if (count >= 0) want = std::min(want, count - done);
    if (want <= 0) break;
    const std::int64_t got = source.Read(buf.data(), want);
    if (got <= 0) {
      if (count >= 0) throw EStreamError("Stream read error");
      break;
    }
    WriteBuffer(buf.data(), got);
    done += got;
  }
  return done;
}

// ---------------------------------------------------------------- file stream

namespace {

// Supplies the text for EFileOpenError when a path exists but is not a regular file.
const char* NotRegularReason(mode_t mode) { return S_ISDIR(mode) ? "Is a directory" : "Not a regular file"; }

}  // namespace

bool IsRegularFilePath(const std::string& fileName) {
  struct stat st;
  // stat follows links. An empty path is rejected without calling stat, and a missing path gives
  // false.
  return !fileName.empty() && stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A missing path passes silently, so that open can create it (Create) or report its own error.
void CheckRegularFile(const std::string& fileName) {
  struct stat st;
  if (stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EFileOpenError(fileName, NotRegularReason(st.st_mode));
}

TFileStream::TFileStream(const std::string& fileName, TFileMode mode) : fFileName(fileName) {
  // A path that is not a regular file is refused before it is opened for
  // writing (opening a FIFO waits for a reader); for reading, O_NONBLOCK lets
  // the open of a FIFO return at once, and the type is checked on the handle.
  if (mode != TFileMode::OpenRead) CheckRegularFile(fileName);
  // Create truncates or creates the file. OpenReadWrite has no O_CREAT, so the file must already
  // exist.
  const int access = mode == TFileMode::OpenRead ? O_RDONLY : mode == TFileMode::Create ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR;
  // O_CLOEXEC keeps the descriptor out of programs started with exec. The 0666 mode is further
  // reduced by the umask.
  const int fd = open(fileName.c_str(), access | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) throw EFileOpenError(fileName, std::strerror(errno));
  struct stat st;
  // The check runs on the open descriptor, so it judges the object actually opened, not whatever
  // the path named at the earlier stat.
  const bool statted = fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    const std::string reason = statted ? NotRegularReason(st.st_mode) : std::strerror(errno);
    // No FILE owns the descriptor yet, so it must be closed here or it leaks.
    close(fd);
    throw EFileOpenError(fileName, reason);
  }
  // Restores blocking mode for all later reads and writes on this regular file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  const char* m = mode == TFileMode::OpenRead ? "rb" : mode == TFileMode::Create ? "wb" : "r+b";
  // The fdopen mode mirrors the access flags chosen above.
  fFile = fdopen(fd, m);
  if (!fFile) {
    // errno is saved before close, which could overwrite it.
    const int error = errno;
    close(fd);
    throw EFileOpenError(fileName, std::strerror(error));
  }
  // Only writable streams flush in Flush.
  fWriting = mode != TFileMode::OpenRead;
  // setvbuf must come before any I/O on the FILE, which is why it runs straight after fdopen.
  std::setvbuf(fFile, nullptr, _IOFBF, 1 << 16);
}

TFileStream::~TFileStream() {
  if (fFile) std::fclose(fFile);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // fread returns fewer bytes both at end of file and on error; callers such as ReadBuffer compare
  // the result with `count`.
  return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(count), fFile));
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::size_t written = std::fwrite(buffer, 1, static_cast<std::size_t>(count), fFile);
  // Say why (a full disk, a file-size limit) rather than only that it failed.
  if (written != static_cast<std::size_t>(count)) throw EStreamError(std::string("Stream write error. ") + std::strerror(errno));
  return static_cast<std::int64_t>(written);
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == TSeekOrigin::Beginning ? SEEK_SET : origin == TSeekOrigin::Current ? SEEK_CUR : SEEK_END;
  // Position() asks for offset 0 from Current, and that case goes straight to ftello without a
  // repositioning call.
  if (!(origin == TSeekOrigin::Current && offset == 0)) {
    if (fseeko(fFile, static_cast<off_t>(offset), whence) != 0) throw EStreamError("Stream seek error");
  }
  return static_cast<std::int64_t>(ftello(fFile));
}

// Same three steps as TStream::Size, but on the FILE directly, so fseeko failures here are not
// turned into exceptions.
std::int64_t TFileStream::Size() {
  const off_t pos = ftello(fFile);
  fseeko(fFile, 0, SEEK_END);
  const off_t size = ftello(fFile);
  fseeko(fFile, pos, SEEK_SET);
  return static_cast<std::int64_t>(size);
}

void TFileStream::Flush() {
  // Read-only streams return without calling fflush.
  if (fWriting && std::fflush(fFile) != 0) throw EStreamError(std::string("Stream write error. ") + std::strerror(errno));
}

// -------------------------------------------------------------- memory stream

std::int64_t MemoryRead(const std::uint8_t* data, std::int64_t size, std::int64_t& pos, void* buffer, std::int64_t count) {
  // A position at or past the end (for example, after seeking beyond it) reads nothing. With size
  // 10, pos 8 and count 5, 2 bytes are copied and pos becomes 10.
  if (count <= 0 || pos >= size) return 0;
  const std::int64_t n = std::min(count, size - pos);
  std::memcpy(buffer, data + pos, static_cast<std::size_t>(n));
  pos += n;
  return n;
}

// Only negative targets are refused, and pos stays unchanged when that throws. With size 10 and
// pos 4, offset -6 from Current gives -2 and throws. A target past the end is accepted.
std::int64_t MemorySeek(std::int64_t size, std::int64_t& pos, std::int64_t offset, TSeekOrigin origin) {
  const std::int64_t base = origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? pos : size;
  const std::int64_t target = base + offset;
  if (target < 0) throw EStreamError("Stream seek error");
  pos = target;
  return pos;
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  return MemoryRead(fData.data(), Size(), fPos, buffer, count);
}

// Writing past the end grows the vector, and resize zero-fills any gap left by an earlier seek.
// With size 4 and pos 6, writing 2 bytes gives size 8 with bytes 4 and 5 set to zero.
std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t end = fPos + count;
  if (end > Size()) fData.resize(static_cast<std::size_t>(end));
  std::memcpy(fData.data() + fPos, buffer, static_cast<std::size_t>(count));
  fPos = end;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return MemorySeek(Size(), fPos, offset, origin);
}

// fData is not owned, so the caller must keep the memory alive as long as the stream reads from
// it.
std::int64_t TBorrowedMemoryStream::Read(void* buffer, std::int64_t count) {
  return MemoryRead(fData, fSize, fPos, buffer, count);
}

// Every write throws, so WriteBuffer and the Write* helpers throw as well.
std::int64_t TBorrowedMemoryStream::Write(const void*, std::int64_t) { throw EStreamError("Stream write error"); }

std::int64_t TBorrowedMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  return MemorySeek(fSize, fPos, offset, origin);
}
