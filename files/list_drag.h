// Taking files from a file list by drag and drop. A list's drag carries the
// list's tag and the captions of its selected items; the receiving window
// finds the folder through the tag (1: the browser's tree, any other: the
// thumbnail explorer's tree) and keeps only the picture types it can take.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;

inline const QString kListDragMimeType = QStringLiteral("application/x-vistamo-list-items");
inline constexpr int kBrowserListTag = 1;

// The extensions a receiving window takes, as one text.
inline const QString kAcceptedExtensions = QStringLiteral(".JPG.GIF.BMP.ICO.TIF.PNG.PCX.TGA.WMF");

QMimeData* MakeListDragData(int tag, const QStringList& captions);
// True for a drag that came from a file list.
bool IsListDrag(const QMimeData* mime);
bool ReadListDrag(const QMimeData* mime, int* tag, QStringList* captions);

// True when the upper-cased extension (with its dot) of `caption` occurs in
// kAcceptedExtensions; ".jpeg" and ".tiff" count as ".JPG" and ".TIF". Names
// without an extension and AVI clips are never taken.
bool ExtensionAcceptedFromList(const QString& caption);

// Where a tag's folder comes from. The browser registers its tree for tag 1,
// the thumbnail explorer its tree for every other tag.
using TListFolderSource = std::function<QString()>;
void SetBrowserListFolderSource(TListFolderSource source);
void SetThumbnailListFolderSource(TListFolderSource source);
QString FolderOfListTag(int tag);

// The full paths (folder with separator, then caption) of the accepted files
// of a list drag; empty for any other drag.
QStringList ListDropFiles(const QMimeData* mime);
