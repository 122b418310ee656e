/*
 * Maps a registry-style key path onto a QSettings store and reads and writes string values there.
 * PlaceOfKey splits the key on backslashes and drops a leading "Software" in any case. It takes
 * the next two parts as organisation and application, using built-in defaults when they are
 * missing, and joins any deeper parts with slashes into a group. ReadSetting and WriteSetting each
 * open a fresh QSettings for that place, so nothing is cached between calls; ReadIntSetting builds
 * on ReadSetting and SettingToInt.
 */
#include "platform/settings_store.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <algorithm>

namespace {

// "Software\Maker\Product[\Sub...]" names the store of Maker/Product; deeper
// parts become a group inside it.
struct TKeyPlace {
  QString organisation;
  QString application;
  QString group;
};

TKeyPlace PlaceOfKey(const QString& key) {
  // SkipEmptyParts makes doubled or trailing backslashes add no part, e.g. "Software\\A\\B\\C\\D"
  // gives A, B, C, D and so the group "C/D".
  QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.front().compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0)
    parts.removeFirst();
  TKeyPlace place;
  // value() with a fallback covers keys with fewer than two parts; an empty key uses both
  // defaults.
  place.organisation = parts.value(0, QStringLiteral("Corvane"));
  place.application = parts.value(1, QStringLiteral("Vistamo7"));
  if (parts.size() > 2) place.group = parts.mid(2).join(QLatin1Char('/'));
  return place;
}

}  // namespace

QString ReadSetting(const QString& key, const QString& name, const QString& defaultValue) {
  const TKeyPlace place = PlaceOfKey(key);
  QSettings settings(place.organisation, place.application);
  if (!place.group.isEmpty()) settings.beginGroup(place.group);
  const QVariant value = settings.value(name);
  QString text;
  // Only a string or a byte array counts as text; a byte array is read as UTF-8.
  switch (value.typeId()) {
    case QMetaType::QString:
      text = value.toString();
      break;
    case QMetaType::QByteArray:
      text = QString::fromUtf8(value.toByteArray());
      break;
    default:
      // Absent, or not a text (a list or a typed value written by hand).
      return defaultValue;
  }
  // Cuts at the first NUL, so "ab\0cd" reads as "ab".
  const qsizetype nul = text.indexOf(QChar(u'\0'));
  if (nul >= 0) text.truncate(nul);
  return text;
}

void WriteSetting(const QString& key, const QString& name, const QString& text) {
  const TKeyPlace place = PlaceOfKey(key);
  QSettings settings(place.organisation, place.application);
  if (!place.group.isEmpty()) settings.beginGroup(place.group);
  settings.setValue(name, text);
}

bool SettingToInt(const QString& text, int* value) {
  bool ok = false;
  // The text is trimmed and read in base 10 only, so " 42 " gives 42 and "0x10" fails.
  const int n = text.trimmed().toInt(&ok, 10);
  if (ok && value) *value = n;
  return ok;
}

int ReadIntSetting(const QString& key, const QString& name, int defaultValue, int minValue, int maxValue) {
  int n = defaultValue;
  // The default is passed as text so that an absent value parses back to it; on a parse failure n
  // is set back to the default.
  if (!SettingToInt(ReadSetting(key, name, QString::number(defaultValue)), &n)) n = defaultValue;
  // The default is clamped too: a default of 50 with range [0, 10] gives 10; std::clamp needs
  // minValue <= maxValue.
  return std::clamp(n, minValue, maxValue);
}
