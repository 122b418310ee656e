/*
 * Parses the engine's "text|patterns|..." filter strings and derives from them the dialog's name
 * filters, filter indexes and extensions, plus the file-name edits that follow a type change. Each
 * public function calls Entries on the whole string and counts the entries from 1.
 */
#include "view/dialogs/pg_open_dialog_names.h"

#include <QDir>
#include <QFileInfo>

namespace {

struct TFilterEntry {
  QString text;
  QStringList patterns;
};

QList<TFilterEntry> Entries(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QList<TFilterEntry> entries;
  // A trailing text without patterns is dropped, because i + 1 must be a valid index. Example:
  // "A|*.a|B|*.b|" splits into 5 parts and yields 2 entries.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    TFilterEntry e;
    e.text = parts[i];
    // Patterns are trimmed, so "*.a; *.b" gives "*.a" and "*.b", and blank patterns are skipped.
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      if (!p.trimmed().isEmpty()) e.patterns << p.trimmed();
    entries << e;
  }
  return entries;
}

QString ExtensionOfPattern(const QString& pattern) {
  // Only a plain "*.ext" names an extension; "*.*" and patterns with further wildcards give none.
  // Example: "*.JPG" gives "jpg".
  if (!pattern.startsWith(QLatin1String("*.")) || pattern == QLatin1String("*.*")) return {};
  const QString ext = pattern.mid(2);
  if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?'))) return {};
  return ext.toLower();
}

// The file-name part of a path.
QString NamePart(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

bool HasExtension(const QString& path) {
  const QString name = NamePart(path);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A name whose only dot is its last character, such as "picture.", counts as having no
  // extension.
  return dot >= 0 && dot + 1 < name.size();
}

}  // namespace

QStringList NameFilters(const QString& filter) {
  QStringList result;
  for (const TFilterEntry& e : Entries(filter)) {
    QStringList patterns;
    for (const QString& p : e.patterns) patterns << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    result << QStringLiteral("%1 (%2)").arg(e.text, patterns.join(QLatin1Char(' ')));
  }
  return result;
}

int FilterIndexOf(const QString& filter, const QString& selectedNameFilter) {
  const QList<TFilterEntry> entries = Entries(filter);
  const QStringList whole = NameFilters(filter);
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (whole[i] == selectedNameFilter || entries[i].text == selectedNameFilter) return int(i + 1);
  return 0;
}

QString FilterExtension(const QString& filter, int index) {
  const QList<TFilterEntry> entries = Entries(filter);
  if (index < 1 || index > entries.size() || entries[index - 1].patterns.isEmpty()) return {};
  return ExtensionOfPattern(entries[index - 1].patterns.first());
}

int FilterIndexForName(const QString& filter, const QString& fileName) {
  if (!HasExtension(fileName)) return 0;
  const QString ext = QFileInfo(NamePart(fileName)).suffix().toLower();
  const QList<TFilterEntry> entries = Entries(filter);
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (!entries[i].patterns.isEmpty() && ExtensionOfPattern(entries[i].patterns.first()) == ext) return int(i + 1);
  return 0;
}

QString NameForNewType(const QString& path, bool isFolder, const QString& currentFolder, const QString& extension) {
  if (isFolder || extension.isEmpty() || path.isEmpty()) return {};
  QString name = NamePart(path);
  if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".xxx");  // "picture." has an empty one
  // Everything after the last dot is replaced, so "a.b.png" with "jpg" becomes "a.b.jpg", and
  // "picture" becomes "picture.xxx" and then "picture.jpg".
  name = name.left(name.lastIndexOf(QLatin1Char('.')) + 1) + extension;
  const QString folder = QFileInfo(path).absolutePath();
  // cleanPath makes "dir/" and "dir" compare equal; in any other folder the full path is returned.
  if (QDir::cleanPath(folder) == QDir::cleanPath(currentFolder)) return name;
  return QDir(folder).filePath(name);
}

QString WithDefaultExtension(const QString& name, const QString& extension) {
  if (name.isEmpty() || extension.isEmpty() || HasExtension(name)) return name;
  // "picture." becomes "picture.png", not "picture..png".
  if (name.endsWith(QLatin1Char('.'))) return name + extension;
  return name + QLatin1Char('.') + extension;
}
