#include "thumbnails/explorer_rules.h"

#include <QFileInfo>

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
  const int size = caption.section(QLatin1Char(' '), 0, 0).toInt(&ok);
  return ok ? size : 0;
}

QString ThumbnailExtensionOf(const QString& caption) { return caption.left(3).toLower(); }

QSize ViewWindowClientSize(QSize picture, QSize screen, QSize pictureBox) {
  const QSize base = picture.width() < screen.width() && picture.height() < screen.height() ? picture : pictureBox;
  return base + QSize(4, 4);
}

TThumbTarget ClassifyThumbTarget(const QString& source, const QString& target) {
  const QFileInfo t(target);
  if (!t.exists()) return TThumbTarget::Write;
  const QFileInfo s(source);
  if (s.canonicalFilePath() == t.canonicalFilePath()) return TThumbTarget::SameAsSource;
  return TThumbTarget::Exists;
}
