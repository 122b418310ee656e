// Files written and read by their names' own bytes in GUI tests (QFile
// would re-encode names that are not valid UTF-8).
#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

#include "platform/paths.h"

namespace vt_gui {

inline bool Write(const QString& path, const QByteArray& data) {
  const int fd = ::open(EncodeFileName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, data.constData(), std::size_t(data.size())) == data.size();
  return ::close(fd) == 0 && written;
}

// The file's bytes; "<missing>" when it cannot be opened.
inline QByteArray Read(const QString& path) {
  const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "<missing>";
  QByteArray data;
  char buffer[65536];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, n);
  ::close(fd);
  return data;
}

}  // namespace vt_gui
