/*
 * Path helpers built on a name codec that keeps every byte. DecodeFileName copies runs of valid
 * UTF-8 and turns each other byte into U+DC80 plus that byte. EncodeFileName reverses this, and
 * the open and stat calls here use its output, so the kernel sees the original bytes.
 * DisplayFileName swaps the same escape characters for U+FFFD. OpenRegularFile and RegularFileSize
 * accept regular files only.
 */
#include "platform/paths.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/pg_stream.h"

QString IncludeBackslash(const QString& path) {
  // An empty path stays empty, so joining it with a name never produces "/name".
  if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) return path;
  return path + QLatin1Char('/');
}

QString FileTypeOf(const QString& fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot before the last slash belongs to a folder name: "dir.d/readme" has no type.
  if (dot < 0 || dot < slash) return QString();
  const QString extension = fileName.mid(dot + 1).toUpper();
  // The long spellings of the old types keep their three letters ("JPE",
  // "TIF"), as lists and settings know them; any other extension is its
  // type whole, so an AVIF is never taken for an AVI clip nor a WEBP for "WEB".
  if (extension == QLatin1String("JPEG") || extension == QLatin1String("TIFF")) return extension.left(3);
  return extension;
}

bool IsRegularFile(const QString& path) { return IsRegularFilePath(EncodeFileName(path).toStdString()); }

namespace {

// Only 0x80..0xFF need escapes, because every byte below 0x80 is valid one-byte UTF-8.
constexpr char16_t kEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 0x80..0xFF

// Length of the valid UTF-8 sequence at `p` (1..4), or 0 when it is not one
// (overlong forms, surrogates and values above U+10FFFF are not valid).
int Utf8SequenceLength(const unsigned char* p, qsizetype left) {
  const unsigned char c = p[0];
  if (c < 0x80) return 1;
  int length;
  char32_t value;
  if ((c & 0xE0) == 0xC0) {
    length = 2;
    value = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    value = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    value = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the data is invalid, so its lead byte is escaped.
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (p[i] & 0x3F);
  }
  // The smallest value for each length rejects overlong forms: C0 80 decodes to 0, below 0x80, so
  // both bytes become escapes.
  static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kLeast[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString DecodeFileName(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qsizetype n = bytes.size();
  QString out;
  out.reserve(n);
  qsizetype i = 0;
  while (i < n) {
    qsizetype run = i;
    int length;
    while (run < n && (length = Utf8SequenceLength(p + run, n - run)) > 0) run += length;
    if (run > i) out += QString::fromUtf8(bytes.constData() + i, run - i);
    // One invalid byte becomes one escape character, then scanning resumes at the next byte:
    // "caf\xE9" gives "caf" followed by U+DCE9.
    if (run < n) out += QChar(char16_t(kEscapeBase + p[run++]));
    i = run;
  }
  return out;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray out;
  out.reserve(name.size());
  qsizetype start = 0;
  // The loop runs up to i == size so that the last plain run is flushed.
  for (qsizetype i = 0; i <= name.size(); ++i) {
    const bool escaped = i < name.size() && name.at(i).unicode() >= kEscapeBase + 0x80 &&
                         name.at(i).unicode() <= kEscapeBase + 0xFF &&
                         !(i > 0 && name.at(i - 1).isHighSurrogate());
    if (i < name.size() && !escaped) continue;
    out += QStringView(name).mid(start, i - start).toUtf8();
    // The escape goes back to its single byte: U+DCE9 gives 0xE9.
    if (escaped) out += char(name.at(i).unicode() - kEscapeBase);
    start = i + 1;
  }
  return out;
}

QString DisplayFileName(const QString& name) {
  QString out = name;
  for (qsizetype i = 0; i < out.size(); ++i) {
    const char16_t c = out.at(i).unicode();
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !(i > 0 && out.at(i - 1).isHighSurrogate()))
      out[i] = QChar::ReplacementCharacter;
  }
  return out;
}

QFile* OpenRegularFile(const QString& path, QObject* parent) {
  if (path.isEmpty()) return nullptr;
  // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. fstat then checks the same
  // descriptor, so the file checked is the file opened.
  const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto* file = new QFile(parent);
  // AutoCloseHandle gives the descriptor to the QFile. Only when that open fails is the descriptor
  // closed here.
  if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    delete file;
    return nullptr;
  }
  return file;
}

qint64 RegularFileSize(const QString& path) {
  if (path.isEmpty()) return -1;
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as one.
  if (::stat(EncodeFileName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return st.st_size;
}
