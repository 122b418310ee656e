/*
 * Writes and removes the user's desktop association. AssociateTypes maps image types to media
 * types, merges them with the ones the existing entry already declares, rewrites the entry, saves
 * a 64-pixel PNG icon, and edits mimeapps.list through UpdatedMimeApps. RemoveAssociation deletes
 * the entry and the icon and strips the entry's name from the list. Key files are edited as lines:
 * FindGroup finds a group's range, and ChangeKey rewrites one key's semicolon list in place, so
 * unrelated lines survive. Both public actions refresh the desktop cache as their last step.
 */
#include "browser/preferences_association.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <functional>

#include "browser/toolbar_icons.h"

namespace {

const QString kDefaults = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");

// The variable counts only when it holds an absolute path. Unset, empty or relative values fall
// back under the home folder; for example, with XDG_DATA_HOME unset the result is the home path
// plus "/.local/share".
QString Home(const char* variable, const char* fallback) {
  const QString value = qEnvironmentVariable(variable);
  if (value.startsWith(QLatin1Char('/'))) return value;
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

// Always throws. The message names the file and the folder it should be created in.
[[noreturn]] void CannotWrite(const QString& file) {
  throw EAssociation(
      QStringLiteral("Cannot create file %1, the user account may not have the required rights to create files under %2.")
          .arg(file, QFileInfo(file).absolutePath()));
}

// Parent folders are made first. QSaveFile writes to a temporary file and replaces the target only
// on commit, so a failed open, short write or commit throws and no half-written file is left.
void WriteFile(const QString& file, const QByteArray& data) {
  QDir().mkpath(QFileInfo(file).absolutePath());
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) CannotWrite(file);
}

// A missing or unreadable file reads as empty, which the callers treat as an entry with no types
// or an empty list.
QString ReadText(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// The desktop reads new entries at once only after its cache is rebuilt.
void RefreshDesktopCache(const QString& applications) {
  // The tool is optional and is started detached; nothing waits for it or checks its result.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (!tool.isEmpty()) QProcess::startDetached(tool, {applications});
}

QStringList Values(const QString& value) {
  // SkipEmptyParts drops ";;", but blank parts only become empty after trimming, hence the
  // removeAll. For example, "a; ;b;" gives "a", "", "b" and then a, b.
  QStringList values = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& v : values) v = v.trimmed();
  values.removeAll(QString());
  return values;
}

// The lines of one "[group]" of a key file: [begin, end).
struct TGroup {
  // -1 means the group was not found. end is the index one past the group's last line.
  qsizetype header = -1;
  qsizetype end = -1;
};

TGroup FindGroup(const QStringList& lines, const QString& name) {
  // The first matching header wins. The group ends at the next trimmed line starting with "[" or
  // at the end of the list. For example, ["[A]", "x=1", "[B]"] with name A gives header 0 and end
  // 2.
  TGroup group;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (group.header < 0) {
      if (line == QLatin1Char('[') + name + QLatin1Char(']')) group.header = i;
    } else if (line.startsWith(QLatin1Char('['))) {
      group.end = i;
      return group;
    }
  }
  if (group.header >= 0) group.end = lines.size();
  return group;
}

// Changes the value list of `key` in `group` by `change`; an empty result
// removes the line, a missing group or key is made when there is a value.
void ChangeKey(QStringList& lines, const QString& groupName, const QString& key,
               const std::function<QStringList(QStringList)>& change) {
  TGroup group = FindGroup(lines, groupName);
  qsizetype at = -1;
  QStringList values;
  if (group.header >= 0) {
    for (qsizetype i = group.header + 1; i < group.end; ++i) {
      // equals > 0 skips lines with no "=" and lines starting with one. The first line whose key
      // matches is the one used.
      const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
      if (equals > 0 && lines[i].left(equals).trimmed() == key) {
        at = i;
        values = Values(lines[i].mid(equals + 1));
        break;
      }
    }
  }
  // A key that is not there reaches change as an empty list.
  const QStringList changed = change(values);
  if (changed.isEmpty()) {
    if (at >= 0) lines.removeAt(at);
    return;
  }
  // Values are joined with a trailing ";"; for example, a and b give "key=a;b;".
  const QString line = key + QLatin1Char('=') + changed.join(QLatin1Char(';')) + QLatin1Char(';');
  if (at >= 0) {
    lines[at] = line;
    return;
  }
  if (group.header < 0) {
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty()) lines.removeLast();
    // A new group goes at the end after trailing blank lines are trimmed, with one blank separator
    // when anything precedes it.
    if (!lines.isEmpty()) lines << QString();
    lines << QLatin1Char('[') + groupName + QLatin1Char(']');
    group.header = lines.size() - 1;
    group.end = lines.size();
  }
  // After the group's last entry, before the blank lines that part groups.
  qsizetype insert = group.end;
  while (insert > group.header + 1 && lines[insert - 1].trimmed().isEmpty()) --insert;
  // For example, with a header at 0, entries at 1 and 2, a blank line at 3 and the next header at
  // 4, end is 4. insert steps back to 3, so the new line sits before the blank.
  lines.insert(insert, line);
}

}  // namespace

TAssociationPlaces UserAssociationPlaces() {
  const QString data = Home("XDG_DATA_HOME", ".local/share");
  TAssociationPlaces places;
  places.applications = data + QStringLiteral("/applications");
  places.mimeApps = Home("XDG_CONFIG_HOME", ".config") + QStringLiteral("/mimeapps.list");
  places.icons = data + QStringLiteral("/icons/hicolor/64x64/apps");
  return places;
}

// An unknown type gives an empty list and adds nothing.
QStringList MimeTypesOfType(const QString& type) {
  static const QList<QPair<QString, QStringList>> kTable = {
      {QStringLiteral("JPG"), {QStringLiteral("image/jpeg")}},
      {QStringLiteral("GIF"), {QStringLiteral("image/gif")}},
      {QStringLiteral("BMP"), {QStringLiteral("image/bmp")}},
      {QStringLiteral("ICO"), {QStringLiteral("image/vnd.microsoft.icon"), QStringLiteral("image/x-icon")}},
      {QStringLiteral("WMF"), {QStringLiteral("image/wmf"), QStringLiteral("image/x-wmf")}},
      {QStringLiteral("AVI"), {QStringLiteral("video/vnd.avi"), QStringLiteral("video/x-msvideo")}},
      {QStringLiteral("PCX"), {QStringLiteral("image/vnd.zbrush.pcx"), QStringLiteral("image/x-pcx")}},
      {QStringLiteral("PNG"), {QStringLiteral("image/png")}},
      {QStringLiteral("TGA"), {QStringLiteral("image/x-tga")}},
      {QStringLiteral("TIF"), {QStringLiteral("image/tiff")}},
  };
  for (const auto& [name, types] : kTable)
    if (name == type) return types;
  return {};
}

QString DesktopExecProgram(const QString& program) {
  QString text = program;
  text.replace(QLatin1Char('%'), QLatin1String("%%"));
  static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool quote = false;
  for (QChar c : text) quote = quote || kReserved.contains(c);
  if (quote) {
    QString quoted;
    for (QChar c : text) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        quoted += QLatin1Char('\\');
      quoted += c;
    }
    text = QLatin1Char('"') + quoted + QLatin1Char('"');
  }
  // The value is read as a string first: its own backslashes are doubled.
  text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
  return text;
}

QString DesktopEntryText(const QString& program, const QStringList& mimeTypes) {
  QString text = QStringLiteral(
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=Vistamo\n"
      "GenericName=Image Viewer\n"
      "Comment=Browse, view and edit images\n");
  // The program is followed by %f, so the desktop passes one file per launch.
  text += QStringLiteral("Exec=") + DesktopExecProgram(program) + QStringLiteral(" %f\n");
  text += QStringLiteral("Icon=vistamo\nTerminal=false\nCategories=Graphics;Viewer;\n");
  text += QStringLiteral("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QStringLiteral(";\n");
  return text;
}

// Only the first MimeType line counts; an entry without one declares nothing.
QStringList DeclaredMimeTypes(const QString& entryText) {
  for (const QString& line : entryText.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1String("MimeType="))) return Values(trimmed.mid(9));
  }
  return {};
}

QString UpdatedMimeApps(const QString& text, const QStringList& mimeTypes, bool associate, const QString& entry) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // Splitting text that ends with a newline leaves a trailing empty element. Dropping it here lets
  // the final join add back exactly one newline.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  if (associate) {
    for (const QString& mime : mimeTypes) {
      // The default is replaced outright by the entry. In Added Associations the entry moves to
      // the front of the existing list without being duplicated, so repeating a media type changes
      // nothing more.
      ChangeKey(lines, kDefaults, mime, [&](QStringList) { return QStringList{entry}; });
      ChangeKey(lines, kAdded, mime, [&](QStringList values) {
        values.removeAll(entry);
        values.prepend(entry);
        return values;
      });
    }
  } else {
    for (const QString& groupName : {kDefaults, kAdded}) {
      const TGroup group = FindGroup(lines, groupName);
      if (group.header < 0) continue;
      // Matching keys are gathered first and edited afterwards, because ChangeKey can delete lines
      // and shift the group's indexes.
      QStringList keys;
      for (qsizetype i = group.header + 1; i < group.end; ++i) {
        const qsizetype equals = lines[i].indexOf(QLatin1Char('='));
        if (equals > 0 && Values(lines[i].mid(equals + 1)).contains(entry)) keys << lines[i].left(equals).trimmed();
      }
      for (const QString& key : keys)
        ChangeKey(lines, groupName, key, [&](QStringList values) {
          values.removeAll(entry);
          return values;
        });
    }
  }
  // If no lines are left, the result is an empty string; otherwise it ends with one newline.
  return lines.isEmpty() ? QString() : lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void AssociateTypes(const QStringList& types, const QString& program, const TAssociationPlaces& places) {
  const QString entryFile = places.applications + QLatin1Char('/') + kDesktopEntryName;
  QStringList chosen;
  // Types are merged into what the entry declared before, so earlier associations stay in the
  // entry. Only the newly chosen types become defaults.
  for (const QString& type : types) chosen << MimeTypesOfType(type);
  QStringList declared = DeclaredMimeTypes(ReadText(entryFile));
  for (const QString& mime : chosen)
    if (!declared.contains(mime)) declared << mime;
  WriteFile(entryFile, DesktopEntryText(program, declared).toUtf8());

  // The icon is encoded to PNG in memory so it goes through the same WriteFile path as the text
  // files.
  QByteArray icon;
  QBuffer buffer(&icon);
  buffer.open(QIODevice::WriteOnly);
  ProgramIcon(64).save(&buffer, "PNG");
  WriteFile(places.icons + QStringLiteral("/vistamo.png"), icon);

  // Steps run in the order entry, icon, list. A throw from any WriteFile skips the later steps,
  // and files already written stay.
  WriteFile(places.mimeApps, UpdatedMimeApps(ReadText(places.mimeApps), chosen, true).toUtf8());
  RefreshDesktopCache(places.applications);
}

void RemoveAssociation(const TAssociationPlaces& places) {
  const QString entryFile = places.applications + QLatin1Char('/') + kDesktopEntryName;
  // A missing entry is not an error. A failed removal throws before the icon or the list is
  // touched.
  if (QFileInfo::exists(entryFile) && !QFile::remove(entryFile))
    throw EAssociation(QStringLiteral("Cannot remove file ") + entryFile);
  // The icon's removal result is not checked.
  QFile::remove(places.icons + QStringLiteral("/vistamo.png"));
  // A missing mimeapps.list is not created just to strip the entry.
  if (QFileInfo::exists(places.mimeApps))
    WriteFile(places.mimeApps, UpdatedMimeApps(ReadText(places.mimeApps), {}, false).toUtf8());
  RefreshDesktopCache(places.applications);
}
