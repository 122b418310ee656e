// One file of a folder listing and the texts shown for it.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

struct TFileItem {
  QString caption;           // the file name without folder
  std::int64_t size = 0;     // bytes
  std::int64_t modified = 0; // last write, seconds since 1970-01-01 UTC
  QString type;              // first three letters of the extension, upper-cased
  QByteArray nameKey;        // caption as UTF-8 bytes, ASCII upper-cased
  // False while size and modified are still to be read from the disk: a
  // listing reads them only for the rows shown and for sorts that need them.
  bool statKnown = true;

  static TFileItem Make(const QString& caption, std::int64_t size, std::int64_t modified);
  static TFileItem MakeUnread(const QString& caption);
};

// Reads size and modified of `item` in the folder open as `folderFd` when
// they are still unknown. A file gone meanwhile reads as 0 bytes at 0.
void ReadFileStat(TFileItem& item, int folderFd);

// "Size (KB)": bytes div 1024, plus 1 (0 bytes gives "1", 1024 gives "2").
std::int64_t SizeInKB(std::int64_t bytes);
QString SizeText(std::int64_t bytes);
// "Modified": the local time as the locale writes a short date followed by
// its long time (a time-zone name, where the locale adds one, is left out).
QString ModifiedText(std::int64_t modified);
// The locale's time format without its time-zone fields.
QString TimeFormatWithoutZone(const QString& format);

// Text of a list column (0 caption, 1 size, 2 type, 3 modified).
QString ItemText(const TFileItem& item, int column);

// ASCII upper-casing of UTF-8 bytes (other bytes unchanged).
QByteArray AsciiUpperKey(const QString& text);
