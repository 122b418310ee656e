/*
 * Turns a program path into editor command text and a command back into its parts. A path is
 * quoted only when it holds blanks or quotes; reading first tries the whole text as one executable
 * before splitting it by QProcess's rules.
 */
#include "browser/editor_command.h"

#include <QFileInfo>
#include <QProcess>
#include <algorithm>

#include "platform/paths.h"

QString EditorCommandForProgram(const QString& path) {
  const bool plain = std::none_of(path.begin(), path.end(), [](QChar c) { return c.isSpace() || c == u'"'; });
  if (plain) return path;
  QString quoted = path;
  quoted.replace(QLatin1Char('"'), QLatin1String("\"\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList EditorCommandParts(const QString& command) {
  if (command.isEmpty() || command.at(0) <= QLatin1Char(' ')) return {};
  // Stored by hand, or by a Locate of an earlier version, without quotes.
  if (command.contains(QLatin1Char(' ')) && IsRegularFile(command) && QFileInfo(command).isExecutable())
    return {command};
  return QProcess::splitCommand(command);
}
