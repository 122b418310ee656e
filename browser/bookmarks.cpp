/*
 * Reads and writes the bookmark file. Reading splits at LF, drops a trailing CR so files with
 * either line end load, skips empty lines and decodes each line with DecodeFileName. Writing
 * encodes each folder with EncodeFileName and puts CR LF after it. QSaveFile writes a temporary
 * file and replaces the old one only on commit.
 */
#include "browser/bookmarks.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

#include "platform/paths.h"

QString BookmarkFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/bookmrks.dat");
}

QStringList ReadBookmarks(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return {};
  QStringList folders;
  for (QByteArray line : in.readAll().split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) folders << DecodeFileName(line);
  }
  return folders;
}

bool WriteBookmarks(const QString& file, const QStringList& folders) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QByteArray text;
  for (const QString& folder : folders) text += EncodeFileName(folder) + "\r\n";
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) return false;
  if (out.write(text) != text.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool IsBookmarked(const QStringList& list, const QString& folder) {
  const QString wanted = QDir::cleanPath(folder);
  // Both sides go through cleanPath, so "/pics/" and "/pics/./" match "/pics" while letter case
  // still counts.
  return std::any_of(list.begin(), list.end(), [&](const QString& f) { return QDir::cleanPath(f) == wanted; });
}

bool CanBookmark(const QString& folder) {
  return !folder.isEmpty() && !folder.contains(QLatin1Char('\n')) && !folder.contains(QLatin1Char('\r'));
}
