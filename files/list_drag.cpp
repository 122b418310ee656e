/*
 * Packs a file list's tag and selected captions into private drag data, reads them back in the
 * receiving window, and turns them into full paths by asking the folder source registered for the
 * tag. The two sources are function-local statics set by the browser and the thumbnail explorer.
 * Until a source is set, its tag yields no folder and so no files.
 */
#include "files/list_drag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

#include "platform/paths.h"

namespace {
TListFolderSource& BrowserSource() {
  static TListFolderSource source;
  return source;
}
TListFolderSource& ThumbnailSource() {
  static TListFolderSource source;
  return source;
}
constexpr quint32 kDragFormatVersion = 1;
}  // namespace

QMimeData* MakeListDragData(int tag, const QStringList& captions) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  // The version leads the data so that ReadListDrag can refuse any other layout.
  out << kDragFormatVersion << qint32(tag) << captions;
  auto* mime = new QMimeData;
  mime->setData(kListDragMimeType, bytes);
  return mime;
}

bool IsListDrag(const QMimeData* mime) { return mime && mime->hasFormat(kListDragMimeType); }

bool ReadListDrag(const QMimeData* mime, int* tag, QStringList* captions) {
  if (!IsListDrag(mime)) return false;
  QDataStream in(mime->data(kListDragMimeType));
  in.setVersion(QDataStream::Qt_6_0);
  quint32 version = 0;
  qint32 t = 0;
  QStringList names;
  in >> version >> t >> names;
  // Truncated or damaged data fails the stream status check. Either output pointer may be null to
  // skip that value.
  if (in.status() != QDataStream::Ok || version != kDragFormatVersion) return false;
  if (tag) *tag = t;
  if (captions) *captions = names;
  return true;
}

bool ExtensionAcceptedFromList(const QString& caption) {
  const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
  if (dot < 0) return false;
  // The dot is kept so the extension is looked up as it is written in kAcceptedExtensions:
  // "a.jpeg" gives ".JPEG", then ".JPG".
  QString ext = caption.mid(dot).toUpper();
  if (ext.size() < 2) return false;  // "name." has no extension either
  if (ext == QLatin1String(".JPEG")) ext = QStringLiteral(".JPG");
  if (ext == QLatin1String(".TIFF")) ext = QStringLiteral(".TIF");
  return kAcceptedExtensions.contains(ext);
}

void SetBrowserListFolderSource(TListFolderSource source) { BrowserSource() = std::move(source); }
void SetThumbnailListFolderSource(TListFolderSource source) { ThumbnailSource() = std::move(source); }

QString FolderOfListTag(int tag) {
  // Tag 1 reads the browser's source and every other tag reads the thumbnail explorer's. A source
  // that was never set gives an empty folder.
  const TListFolderSource& source = tag == kBrowserListTag ? BrowserSource() : ThumbnailSource();
  return source ? source() : QString();
}

QStringList ListDropFiles(const QMimeData* mime) {
  int tag = 0;
  QStringList captions;
  if (!ReadListDrag(mime, &tag, &captions)) return {};
  const QString folder = IncludeBackslash(FolderOfListTag(tag));
  if (folder.isEmpty()) return {};  // no tree to take the folder from
  QStringList files;
  for (const QString& caption : captions)
    if (ExtensionAcceptedFromList(caption)) files << folder + caption;
  return files;
}
