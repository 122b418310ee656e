/*
 * Reads the rest of a stream into memory, refusing anything over kMaxCodedFileBytes before
 * allocating.
 */
#include "coded_limits.h"

#include "pg_stream.h"

std::vector<std::uint8_t> ReadCodedFile(TStream& stream) {
  const std::int64_t size = stream.Remaining();
  if (size > kMaxCodedFileBytes) throw EStreamError("File too large");
  // A negative remaining count yields an empty buffer and no read.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  return data;
}
