#include "platform/file_url.h"

#include <QUrl>

#include "platform/paths.h"

QString FileUrlOfPath(const QString& path) {
  // GLib's g_filename_to_uri leaves the sub-delimiters other than ";", and
  // ":" and "@", as they are; the desktop's thumbnail cache is keyed by it.
  return QStringLiteral("file://") + QString::fromLatin1(EncodeFileName(path).toPercentEncoding("!$&'()*+,:=@/"));
}

QString LocalPathOfUrl(const QUrl& url) {
  if (url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) != 0) return QString();
  const QString host = url.host();
  if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) return QString();
  const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
  if (!bytes.startsWith('/')) return QString();
  return DecodeFileName(bytes);
}
