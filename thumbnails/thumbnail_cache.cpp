/*
 * Reads and writes entries in the desktop's shared thumbnail cache. An entry's path is built from
 * the cache root, the flavour folder and the MD5 of the picture's file URI. A read accepts an
 * entry only when its stored URI and modification time match the picture as it is now. A write
 * stamps those same keys and goes through QSaveFile, in folders and files readable only by the
 * user.
 */
#include "thumbnails/thumbnail_cache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/file_url.h"

namespace {

const char* const kUri = "Thumb::URI";
const char* const kMTime = "Thumb::MTime";
const char* const kWidth = "Thumb::Image::Width";
const char* const kHeight = "Thumb::Image::Height";

// Modification time of the picture in whole seconds; false when it is gone.
bool PictureMTime(const QString& path, qint64& seconds) {
  const QFileInfo info(path);
  if (!info.isFile()) return false;
  seconds = info.lastModified().toSecsSinceEpoch();
  return true;
}

bool MakePrivateFolder(const QString& path) {
  // Permissions are applied even to a folder that already exists, and a failure there makes the
  // write give up.
  if (!QDir().mkpath(path)) return false;
  return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

bool CacheFlavourFor(int size, TCacheFlavour& flavour) {
  // For example, 64 maps to Normal, 200 to Large, and 300 or 0 has no flavour.
  if (size <= 0 || size > 256) return false;
  flavour = size <= 128 ? TCacheFlavour::Normal : TCacheFlavour::Large;
  return true;
}

int CacheFlavourSize(TCacheFlavour flavour) { return flavour == TCacheFlavour::Normal ? 128 : 256; }

QString CacheFlavourName(TCacheFlavour flavour) {
  return flavour == TCacheFlavour::Normal ? QStringLiteral("normal") : QStringLiteral("large");
}

QString ThumbnailCacheRoot() {
  const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
  // A relative or empty XDG_CACHE_HOME is ignored in favour of ~/.cache.
  const QString base = !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/thumbnails");
}

QString ThumbnailUri(const QString& absolutePath) { return FileUrlOfPath(absolutePath); }

QString ThumbnailCacheFileName(const QString& uri) {
  // toHex writes lower-case digits, so the same URI always gives the same file name.
  return QString::fromLatin1(QCryptographicHash::hash(uri.toUtf8(), QCryptographicHash::Md5).toHex()) +
         QStringLiteral(".png");
}

QString ThumbnailCachePath(const QString& path, TCacheFlavour flavour) {
  return ThumbnailCacheRoot() + QLatin1Char('/') + CacheFlavourName(flavour) + QLatin1Char('/') +
         ThumbnailCacheFileName(ThumbnailUri(QFileInfo(path).absoluteFilePath()));
}

bool ReadCachedThumbnail(const QString& path, TCacheFlavour flavour, TCachedThumbnail& entry) {
  qint64 mtime = 0;
  if (!PictureMTime(path, mtime)) return false;
  QImageReader reader(ThumbnailCachePath(path, flavour), "png");
  const QSize size = reader.size();
  const int limit = CacheFlavourSize(flavour);
  // The size comes from the PNG header, so an entry that is empty or larger than the flavour
  // allows is rejected before its pixels are decoded.
  if (size.width() <= 0 || size.height() <= 0 || size.width() > limit || size.height() > limit) return false;
  QImage image;
  if (!reader.read(&image)) return false;
  // An entry written for another file, or for this file before its last change, is treated as
  // missing.
  if (image.text(QString::fromLatin1(kUri)) != ThumbnailUri(QFileInfo(path).absoluteFilePath())) return false;
  bool ok = false;
  // Surrounding whitespace is tolerated, but text that is not a number is rejected.
  if (image.text(QString::fromLatin1(kMTime)).trimmed().toLongLong(&ok) != mtime || !ok) return false;
  entry.image = image;
  bool wOk = false, hOk = false;
  const int w = image.text(QString::fromLatin1(kWidth)).toInt(&wOk);
  const int h = image.text(QString::fromLatin1(kHeight)).toInt(&hOk);
  // The entry's recorded picture size is used only when both values are positive numbers;
  // otherwise the thumbnail's own size stands in.
  const bool stated = wOk && hOk && w > 0 && h > 0;
  entry.pictureWidth = stated ? w : image.width();
  entry.pictureHeight = stated ? h : image.height();
  return true;
}

bool WriteCachedThumbnail(const QString& path, TCacheFlavour flavour, const QImage& image, int pictureWidth,
                          int pictureHeight) {
  const int limit = CacheFlavourSize(flavour);
  // An oversized or null image is refused before any folder or file is made.
  if (image.isNull() || image.width() > limit || image.height() > limit) return false;
  qint64 mtime = 0;
  if (!PictureMTime(path, mtime)) return false;
  const QString root = ThumbnailCacheRoot();
  const QString folder = root + QLatin1Char('/') + CacheFlavourName(flavour);
  if (!MakePrivateFolder(root) || !MakePrivateFolder(folder)) return false;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QSaveFile file(folder + QLatin1Char('/') + ThumbnailCacheFileName(ThumbnailUri(absolute)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The keys go on the image, not through QImageWriter::setText: the writer
  // packs its texts into one "key: value" description and splits it again
  // at the first colon, which turns "Thumb::URI" into a key "Thumb".
  QImage tagged = image;
  tagged.setText(QString::fromLatin1(kUri), ThumbnailUri(absolute));
  tagged.setText(QString::fromLatin1(kMTime), QString::number(mtime));
  // Records the picture's size in bytes alongside its time.
  tagged.setText(QStringLiteral("Thumb::Size"), QString::number(QFileInfo(path).size()));
  tagged.setText(QString::fromLatin1(kWidth), QString::number(pictureWidth));
  tagged.setText(QString::fromLatin1(kHeight), QString::number(pictureHeight));
  tagged.setText(QStringLiteral("Software"), QStringLiteral("Vistamo"));
  QImageWriter writer(&file, "png");
  if (!writer.write(tagged)) {
    // Discards the temporary file, so no partial entry replaces an existing one.
    file.cancelWriting();
    return false;
  }
  // Commit renames the finished file into place; a failed rename returns false.
  return file.commit();
}
