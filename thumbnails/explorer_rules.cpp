/*
 * Widget-free decisions for the thumbnail explorer: when to remake thumbnails, the save dialog's
 * caption lists and how a size or extension is read back from them, the fitted client size of a
 * view window, and how an existing thumbnail target relates to its source picture.
 */
#include "thumbnails/explorer_rules.h"

#include <QFileInfo>
#include <algorithm>

bool NeedsThumbnails(TExplorerView view, const QString& folder, const QString& currentThumbFolder) {
  return view == TExplorerView::Thumbnails && folder != currentThumbFolder;
}

QStringList ThumbnailSizeCaptions() {
  return {QStringLiteral("64 X 64"), QStringLiteral("80 X 80"), QStringLiteral("96 X 96"),
          QStringLiteral("128 X 128")};
}

QStringList ThumbnailFormatCaptions() {
  return {QStringLiteral("BMP - bitmap"), QStringLiteral("JPG - jpeg (jfif compliant)"),
          QStringLiteral("TIF - Tagged Image File Format"), QStringLiteral("PNG - Portable Network Graphics"),
          QStringLiteral("TGA - Truevision Targa")};
}

int ThumbnailSizeOf(const QString& caption) {
  bool ok = false;
  // The text before the first blank is parsed, so "128 X 128" gives 128, and a caption with no
  // leading number gives 0.
  const int size = caption.section(QLatin1Char(' '), 0, 0).toInt(&ok);
  return ok ? size : 0;
}

QString ThumbnailExtensionOf(const QString& caption) { return caption.left(3).toLower(); }

QSize ViewWindowClientSize(QSize picture, QSize room) {
  const QSize margin(4, 4);
  if (picture.width() <= 0 || picture.height() <= 0) return margin;
  // Clamped to at least 1×1, so a room smaller than the margin still gives a positive area to fit
  // into.
  const QSize inner = (room - margin).expandedTo(QSize(1, 1));
  if (picture.width() <= inner.width() && picture.height() <= inner.height()) return picture + margin;
  // 64-bit products: a picture's sides times the room's stay exact.
  const qint64 pw = picture.width(), ph = picture.height();
  QSize fitted;
  // Cross-multiplied shape test. A 2000×1000 picture with room 804×604 has inner 800×600, and
  // 2000*600 >= 1000*800, so width limits it: 800×400, returned as 804×404.
  if (pw * inner.height() >= ph * inner.width())
    fitted = QSize(inner.width(), int(std::max<qint64>(1, ph * inner.width() / pw)));
  else
    fitted = QSize(int(std::max<qint64>(1, pw * inner.height() / ph)), inner.height());
  return fitted + margin;
}

TThumbTarget ClassifyThumbTarget(const QString& source, const QString& target) {
  const QFileInfo t(target);
  if (!t.exists()) return TThumbTarget::Write;
  const QFileInfo s(source);
  // canonicalFilePath resolves links and relative parts, so another name for the source still
  // matches. A missing source gives an empty path, which falls through to Exists.
  if (s.canonicalFilePath() == t.canonicalFilePath()) return TThumbTarget::SameAsSource;
  return TThumbTarget::Exists;
}
