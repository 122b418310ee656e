// Only regular files are opened for reading pictures: opening a FIFO or a
// device would block the program or read without end.
#pragma once

#include <string>

// Raises EStreamError for a path that exists but is not a regular file.
void RequireRegularFile(const std::string& localPath);
