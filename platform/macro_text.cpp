#include "platform/macro_text.h"

#include "platform/paths.h"

QStringList SplitMacroCommands(const QStringList& lines) {
  QStringList commands;
  for (QString line : lines) {
    qsizetype at;
    while ((at = line.indexOf(QLatin1String("]["))) >= 0) {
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
  if (!text.startsWith(kHead) || !text.endsWith(kTail) || text.size() < kHead.size() + kTail.size()) return QString();
  return text.mid(kHead.size(), text.size() - kHead.size() - kTail.size());
}

QByteArray OpenCommandText(const QString& path) { return "[Open(\"" + EncodeFileName(path) + "\")]"; }

QStringList MacroLinesOf(const QByteArray& message) {
  QStringList lines;
  for (QByteArray line : message.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) lines << DecodeFileName(line);
  }
  return lines;
}
