/*
 * String helpers for names: checking a typed name, numbering a name until the caller's test finds
 * it free, and splitting a path at its last slash.
 */
#include "files/file_names.h"

bool IsValidNewName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
  return !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

QString NumberedName(const QString& name, int n) {
  if (n <= 1) return name;
  qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // No dot, or only a leading one, puts the number at the end; "a.b.jpg" with n 3 gives "a.b
  // (3).jpg".
  if (dot <= 0) dot = name.size();
  return name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot);
}

QString FreeName(const QString& name, const std::function<bool(const QString&)>& taken, int limit) {
  for (int n = 1; n <= limit; ++n) {
    const QString candidate = NumberedName(name, n);
    if (!taken(candidate)) return candidate;
  }
  return QString();
}

QString FileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  if (slash < 0) return QString();
  return slash == 0 ? QStringLiteral("/") : path.left(slash);
}
