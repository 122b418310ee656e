/*
 * Builds the rows of a file list and formats their column texts. Make fills every field at once.
 * MakeUnread leaves size and time for ReadFileStat, which reads them through a folder descriptor
 * when they are first needed. ItemText maps the four columns onto the size, type and time
 * formatters.
 */
#include "files/file_item.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/paths.h"

// Only bytes a-z change, so multibyte UTF-8 sequences, whose bytes are all 0x80 or above, pass
// through unchanged.
QByteArray AsciiUpperKey(const QString& text) {
  QByteArray key = text.toUtf8();
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return key;
}

TFileItem TFileItem::Make(const QString& caption, std::int64_t size, std::int64_t modified) {
  TFileItem item;
  item.caption = caption;
  item.size = size;
  item.modified = modified;
  item.type = FileTypeOf(caption);
  item.nameKey = AsciiUpperKey(caption);
  return item;
}

TFileItem TFileItem::MakeUnread(const QString& caption) {
  TFileItem item = Make(caption, 0, 0);
  item.statKnown = false;
  return item;
}

void ReadFileStat(TFileItem& item, int folderFd) {
  if (item.statKnown) return;
  // Marked known before the stat, so a failed read is not retried and the item keeps the 0 size
  // and time that MakeUnread gave it.
  item.statKnown = true;
  struct stat st {};
  if (folderFd < 0 || ::fstatat(folderFd, EncodeFileName(item.caption).constData(), &st, 0) != 0) return;
  item.size = st.st_size;
  item.modified = st.st_mtim.tv_sec;
}

std::int64_t SizeInKB(std::int64_t bytes) { return bytes / 1024 + 1; }

QString SizeText(std::int64_t bytes) { return QString::number(SizeInKB(bytes)); }

QString TimeFormatWithoutZone(const QString& format) {
  // Drop unquoted 't' fields together with the blanks before them.
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    // Apostrophes toggle quoting, so a literal 't' inside quotes stays; for example "h:mm:ss AP t"
    // becomes "h:mm:ss AP".
    if (c == QLatin1Char('\'')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('t')) {
      while (!out.isEmpty() && out.back().isSpace()) out.chop(1);
      continue;
    }
    out += c;
  }
  return out.trimmed();
}

QString ModifiedText(std::int64_t modified) {
  const QLocale locale;
  const QDateTime time = QDateTime::fromSecsSinceEpoch(modified);
  return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(time.time(), TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString ItemText(const TFileItem& item, int column) {
  switch (column) {
    case 0:
      return DisplayFileName(item.caption);
    case 1:
      return SizeText(item.size);
    case 2:
      return item.type;
    case 3:
      return ModifiedText(item.modified);
  }
  return QString();
}
