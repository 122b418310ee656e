/*
 * Throws EStreamError for a path that exists but is not a regular file; a missing path or a failed
 * status query passes without error.
 */
#include "view/regular_file.h"

#include <filesystem>
#include <system_error>

#include "engine/pg_stream.h"

void RequireRegularFile(const std::string& localPath) {
  std::error_code ec;
  const auto status = std::filesystem::status(localPath, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    throw EStreamError("Cannot open file \"" + localPath + "\". Not a regular file");
}
