// Where `convert` and `info` read and write: files, standard input and
// output, named pipes.
//
// Standard input that is a pipe is read whole into memory first, because the
// readers seek. An output that is standard output, a FIFO or a device is
// written straight into (the encoded file is assembled in memory first, since
// some writers seek back; standard output redirected to a file is written
// directly); any other output goes to a temporary file beside the target that
// replaces it only when complete, so a failure leaves no partial file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "atomic_file.h"

// Memory for a whole file that grows by realloc: a large block is moved by
// remapping its pages, not by copying them, and every page is touched once,
// which matters for files of hundreds of megabytes.
class TGrowingBuffer {
 public:
  TGrowingBuffer() = default;
  ~TGrowingBuffer();
  TGrowingBuffer(const TGrowingBuffer&) = delete;
  TGrowingBuffer& operator=(const TGrowingBuffer&) = delete;
  const std::uint8_t* Data() const { return fData; }
  std::uint8_t* Data() { return fData; }
  std::size_t Size() const { return fSize; }
  // Makes room for `extra` more bytes; returns where they go.
  std::uint8_t* Room(std::size_t extra);
  // The next `count` bytes of the room are in use.
  void Commit(std::size_t count) { fSize += count; }

 private:
  std::uint8_t* fData = nullptr;
  std::size_t fSize = 0, fCapacity = 0;
};

// A seekable stream over a growing buffer (an encoded file on its way to a pipe).
class TGrowingStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(fBuffer.Size()); }
  const TGrowingBuffer& Buffer() const { return fBuffer; }

 private:
  TGrowingBuffer fBuffer;
  std::int64_t fPos = 0;
};

// The name a file has in messages ("standard input" for "-").
std::string CliDisplayName(const std::string& path);

// Reads all of standard input (once; later calls give the same bytes).
const TGrowingBuffer& CliStandardInput();

// A stream over `path`: the file, or standard input for "-".
std::unique_ptr<TStream> OpenCliInput(const std::string& path);

// True when `path` is written straight into rather than replaced: "-", an
// existing FIFO, character device or socket.
bool CliWritesStraightInto(const std::string& path);

// Opens a FIFO or device `path` for writing. A FIFO that nobody reads is
// given a few seconds for its reader to come, then refused.
int OpenCliStraightOutput(const std::string& path);

// Writes what `write` puts into a stream to `path` ("-": standard output).
// With `noClobber` nothing that has the name is replaced, also when it
// appears while the file is being made ("exists; --no-clobber keeps it").
// `batch` (may be null) takes the flush of a new file to the disk. Failures
// raise (EStreamError and the engine's errors).
void WriteCliOutput(const std::string& path, bool noClobber, const std::function<void(TStream&)>& write,
                    TSyncBatch* batch = nullptr);
