// Byte streams the engine reads images from and writes them to.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "pg_messages.h"

// A read or write that could not move the requested number of bytes.
class EStreamError : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

// A file that could not be opened. The message names the path ("Cannot open
// file "x.jpg". Is a directory"); Reason() is the cause alone, for callers
// that name the file themselves.
class EFileOpenError : public EStreamError {
 public:
  EFileOpenError(const std::string& fileName, const std::string& reason)
      : EStreamError("Cannot open file \"" + fileName + "\". " + reason), fReason(reason) {}
  const std::string& Reason() const { return fReason; }

 private:
  std::string fReason;
};

// Raises EFileOpenError for a path that exists but is not a regular file (a
// directory, FIFO, device or socket): reading one could block for ever or
// never end, and none holds a picture.
void CheckRegularFile(const std::string& fileName);
// True for an existing regular file (links followed).
bool IsRegularFilePath(const std::string& fileName);

enum class TSeekOrigin { Beginning, Current, End };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to `count` bytes; returns how many were read.
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to `count` bytes; returns how many were written.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
  void SetPosition(std::int64_t pos) { Seek(pos, TSeekOrigin::Beginning); }
  virtual std::int64_t Size();
  std::int64_t Remaining() { return Size() - Position(); }

  // Exactly `count` bytes or EStreamError.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);

  std::uint8_t ReadByte();
  std::uint16_t ReadU16LE();
  std::uint32_t ReadU32LE();
  std::uint16_t ReadU16BE();
  std::uint32_t ReadU32BE();
  void WriteByte(std::uint8_t v);
  void WriteU16LE(std::uint16_t v);
  void WriteU32LE(std::uint32_t v);
  void WriteU16BE(std::uint16_t v);
  void WriteU32BE(std::uint32_t v);
  void WriteString(const std::string& s) { WriteBuffer(s.data(), static_cast<std::int64_t>(s.size())); }

  // Copies `count` bytes (all remaining when count < 0) from `source`.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

enum class TFileMode { OpenRead, Create, OpenReadWrite };

class TFileStream : public TStream {
 public:
  // Opens regular files only; raises EFileOpenError when the file cannot be
  // opened or is not a regular file.
  TFileStream(const std::string& fileName, TFileMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  // Raises EStreamError with the system's reason when not all of it could be
  // written (a full disk, a file-size limit).
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override;
  // Flushes buffered data; raises EStreamError when the data could not be written.
  void Flush();
  const std::string& FileName() const { return fFileName; }
  std::FILE* Handle() const { return fFile; }

 private:
  std::FILE* fFile = nullptr;
  std::string fFileName;
  bool fWriting = false;
};

// Read and Seek of a stream over `size` bytes in memory at `data`; `pos` is
// the stream's position (past the end after a seek there; reads give 0).
std::int64_t MemoryRead(const std::uint8_t* data, std::int64_t size, std::int64_t& pos, void* buffer, std::int64_t count);
std::int64_t MemorySeek(std::int64_t size, std::int64_t& pos, std::int64_t offset, TSeekOrigin origin);

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<std::uint8_t> data) : fData(std::move(data)) {}

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(fData.size()); }

  std::vector<std::uint8_t>& Data() { return fData; }
  const std::vector<std::uint8_t>& Data() const { return fData; }
  void Clear() {
    fData.clear();
    fPos = 0;
  }

 private:
  std::vector<std::uint8_t> fData;
  std::int64_t fPos = 0;
};

// A read-only view of memory that the stream does not own (fuzzers, clipboard).
class TBorrowedMemoryStream : public TStream {
 public:
  TBorrowedMemoryStream(const void* data, std::int64_t size)
      : fData(static_cast<const std::uint8_t*>(data)), fSize(size) {}
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void*, std::int64_t) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return fSize; }

 private:
  const std::uint8_t* fData;
  std::int64_t fSize;
  std::int64_t fPos = 0;
};
