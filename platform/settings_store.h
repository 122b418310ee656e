// The program-wide settings store: one key of string values, read with a
// default and written as plain text.
#pragma once

#include <QString>

// The key every window keeps its settings in. On Linux it names the file
// ~/.config/Corvane/Vistamo7.conf (XDG_CONFIG_HOME is honoured).
inline const QString SettingsKey = QStringLiteral("Software\\Corvane\\Vistamo7");

// The value's text, or `defaultValue` when the value or the key is absent or
// holds something other than a text. The text ends at its first NUL.
QString ReadSetting(const QString& key, const QString& name, const QString& defaultValue);

// Stores `text` as the value (creating the key when missing). A failed write
// loses that value only; nothing is reported.
void WriteSetting(const QString& key, const QString& name, const QString& text);

// Decimal integer text to int. False for anything else (empty, "12px", "1.5",
// out of the int range); leading and trailing blanks are allowed.
bool SettingToInt(const QString& text, int* value);

// ReadSetting for a number: `defaultValue` when the stored text is not an
// integer, otherwise the number limited to [minValue, maxValue].
int ReadIntSetting(const QString& key, const QString& name, int defaultValue, int minValue, int maxValue);
