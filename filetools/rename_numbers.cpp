/*
 * Computes numbered target paths, renames a list of files in one batch and reverses that batch.
 * RenameBatch parses the number text once, then gives each line the number first + its index
 * through IncrementalTarget and renames it with RenameNoReplace, recording each success as a
 * TRenameStep. UndoRenameBatch walks those steps backwards.
 */
#include "filetools/rename_numbers.h"

#include "files/file_ops.h"

QString FormatRenameNumber(qint64 number, int width) {
  // Width is a minimum: 7 with width 3 gives "007"; 1234 with width 3 gives "1234".
  return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

void ParseRenameNumber(const QString& text, qint64* number, int* width) {
  bool ok = false;
  // Empty or unparsable text fails the parse and becomes 0 with width 1; "0098" becomes 98 with
  // width 4.
  const qint64 value = text.toLongLong(&ok);
  *number = ok && value >= 0 ? value : 0;
  *width = ok ? int(text.size()) : 1;
}

QString IncrementalTarget(const QString& path, const QString& base, qint64 number, int width) {
  // With no slash, lastIndexOf gives -1, so the folder is empty and the name is the whole path.
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString folder = path.left(slash + 1);
  const QString name = path.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension is kept, so "/p/a.tar.gz" with base "x", number 5 and width 3 becomes
  // "/p/x_005.gz"; for ".bashrc" the dot is at 0 and the result is "x_005.bashrc".
  const QString extension = dot >= 0 ? name.mid(dot) : QString();
  return folder + base + QLatin1Char('_') + FormatRenameNumber(number, width) + extension;
}

bool IsValidRenameBase(const QString& base) {
  return !base.contains(QLatin1Char('/')) && !base.contains(QChar(u'\0'));
}

TRenameBatch RenameBatch(const QStringList& lines, const QString& base, const QString& numberText) {
  qint64 first = 0;
  int width = 1;
  ParseRenameNumber(numberText, &first, &width);
  TRenameBatch batch;
  batch.lines = lines;
  const bool validBase = IsValidRenameBase(base);
  for (int i = 0; i < lines.size(); ++i) {
    const QString& old = lines[i];
    const QString target = IncrementalTarget(old, base, first + i, width);
    // A return of 0 counts as success; any other value marks the line as failed.
    if (validBase && RenameNoReplace(old, target) == 0) {
      batch.lines[i] = target;
      batch.done.push_back({i, old, target});
    } else {
      batch.lines[i] = kRenameErrorMark + old;
    }
  }
  return batch;
}

int UndoRenameBatch(const std::vector<TRenameStep>& done, QStringList* lines) {
  int failed = 0;
  // Last first, so a file that a later step moved on again comes back one name at a time:
  // a→NewName_001 and then NewName_001→NewName_002 undo as 002→001, then 001→a.
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    if (RenameNoReplace(step->to, step->from) != 0) {
      ++failed;
      continue;
    }
    // The line is changed only if it is in range and still holds the new path.
    if (step->line < lines->size() && (*lines)[step->line] == step->to) (*lines)[step->line] = step->from;
  }
  return failed;
}
