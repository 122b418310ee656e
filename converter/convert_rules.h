// Decisions of the converter, as plain functions.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The format list, in order; the letters before " - ", lower-cased, are the
// target's extension.
QStringList ConvertFormatCaptions();
QString ConvertExtensionOf(const QString& caption);

// The target of `source` in format `ext`: only the extension is replaced
// ("/my.pics/sun.jpg" gives "/my.pics/sun.bmp"; a name without one gains it).
QString ConvertTargetName(const QString& source, const QString& ext);
// The next name tried after "No" to the overwrite question: "!" before the
// file-name part ("/pics/sun.jpg" gives "/pics/!sun.jpg").
QString BangName(const QString& path);

// A file's size in the status bar: bytes div 1024 + 1, then "K".
QString KilobyteText(std::int64_t bytes);

// The window's caption in each mode.
QString ConverterCaption(bool originalSize);
