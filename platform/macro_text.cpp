/*
 * Builds and parses the [Open("path")] commands passed between running instances. A path travels
 * as the file name's own bytes, with only a few of them percent-escaped. Received bytes are
 * decoded with DecodeFileName, so names that are not valid UTF-8 survive the round trip.
 */
#include "platform/macro_text.h"

#include "platform/paths.h"

namespace {
// Bytes an open command carries as they are: all but "%", "[", "]" and the
// control bytes (toPercentEncoding escapes what is neither listed here nor
// a letter, digit or "-._~").
const QByteArray kKeptAsTheyAre = [] {
  // Starting at 0x20 leaves every control byte out of the kept set, so those bytes get escaped.
  // Bytes 0x80..0xFF are kept raw.
  QByteArray kept;
  for (int c = 0x20; c < 0x100; ++c)
    if (c != '%' && c != '[' && c != ']' && c != 0x7F) kept.append(char(c));
  return kept;
}();
}  // namespace

QStringList SplitMacroCommands(const QStringList& lines) {
  QStringList commands;
  for (QString line : lines) {
    qsizetype at;
    while ((at = line.indexOf(QLatin1String("]["))) >= 0) {
      // Cuts just after the "]" of "][": [Open("a")][Open("b")] yields [Open("a")], and the loop
      // continues on [Open("b")].
      commands << line.left(at + 1).trimmed();
      line = line.mid(at + 1);
    }
    commands << line;
  }
  return commands;
}

QString PathOfOpenCommand(const QString& command) {
  const QString text = command.trimmed();
  static const QLatin1String kHead("[Open(\"");
  static const QLatin1String kTail("\")]");
  // The length check rejects text where the head and tail share characters: [Open(")] matches both
  // yet is 9 characters, fewer than the 10 they need.
  if (!text.startsWith(kHead) || !text.endsWith(kTail) || text.size() < kHead.size() + kTail.size()) return QString();
  const QString path = text.mid(kHead.size(), text.size() - kHead.size() - kTail.size());
  // Without a "%", nothing was escaped, so the path is returned as written.
  if (!path.contains(QLatin1Char('%'))) return path;
  // Escapes are undone on the bytes, so %E9 becomes the raw byte 0xE9, which DecodeFileName then
  // maps as in any file name.
  return DecodeFileName(QByteArray::fromPercentEncoding(EncodeFileName(path)));
}

QByteArray OpenCommandText(const QString& path) {
  // The second argument forces "%", "[" and "]" to be escaped even though they are in the kept
  // set.
  return "[Open(\"" + EncodeFileName(path).toPercentEncoding(kKeptAsTheyAre, "%[]") + "\")]";
}

QStringList MacroLinesOf(const QByteArray& message) {
  QStringList lines;
  for (QByteArray line : message.split('\n')) {
    // Drops the CR of a CR LF line break. Empty lines are skipped.
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines << DecodeFileName(line);
  }
  return lines;
}
