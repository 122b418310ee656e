// Memory figures of this process from /proc/self/status.
#pragma once

#include <QFile>

// "VmHWM" (peak) or "VmRSS" (now) of this process, in KiB.
inline long StatusKiB(const char* key) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : f.readAll().split('\n'))  // /proc files report no size: read to the end
    if (line.startsWith(key)) return line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').first().toLong();
  return -1;
}
