/*
 * Plain string rules for the converter window. They cover the format captions and the extension
 * each one yields, the target name of a conversion and the fallback name after "No", and the
 * status-bar and caption texts. None of them touches a file.
 */
#include "converter/convert_rules.h"

QStringList ConvertFormatCaptions() {
  return {QStringLiteral("BMP - bitmap"), QStringLiteral("JPG - jpeg (jfif compliant)"),
          QStringLiteral("TIF - Tagged Image File Format"), QStringLiteral("PNG - Portable Network Graphics"),
          QStringLiteral("TGA - Truevision Targa"), QStringLiteral("GIF - Graphic Interchange Format"),
          QStringLiteral("WEBP - WebP"), QStringLiteral("AVIF - AV1 Image File Format")};
}

// Takes the part before the first " - ". For example, "TIF - Tagged Image File Format" gives
// "tif". A caption without the separator comes back whole, lower-cased.
QString ConvertExtensionOf(const QString& caption) { return caption.section(QStringLiteral(" - "), 0, 0).toLower(); }

QString ConvertTargetName(const QString& source, const QString& ext) {
  const qsizetype slash = source.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = source.lastIndexOf(QLatin1Char('.'));
  // A dot counts only when it comes after the first character of the last name part.
  // "/my.pics/sun" has its dot before the slash, so it gives "/my.pics/sun.bmp". "/a/.hidden" has
  // slash 2 and dot 3, and 3 > 3 fails, so it gives "/a/.hidden.bmp".
  const QString stem = dot > slash + 1 ? source.left(dot) : source;
  return stem + QLatin1Char('.') + ext;
}

QString BangName(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  // A path without a slash has slash -1, so "sun.jpg" gives "!sun.jpg". Each further call adds one
  // more mark: "!!sun.jpg".
  return path.left(slash + 1) + QLatin1Char('!') + path.mid(slash + 1);
}

// This always adds one. 0 bytes gives "1K", 1023 gives "1K" and 1024 gives "2K".
QString KilobyteText(std::int64_t bytes) { return QString::number(bytes / 1024 + 1) + QLatin1Char('K'); }

QString ConverterCaption(bool originalSize) {
  return originalSize ? QStringLiteral("VisConverter - Original Size Mode") : QStringLiteral("VisConverter - ReSize Mode");
}
