// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails): one PNG
// per picture, named by the MD5 of the picture's file URI, carrying that URI
// and the picture's modification time, so an entry is used only while the
// picture is unchanged. Other programs read and write the same entries.
#pragma once

#include <QImage>
#include <QString>

// The two sizes of entry: pictures at most 128 (normal) or 256 (large)
// pixels on their longer side.
enum class TCacheFlavour { Normal, Large };

// The flavour whose entries cover cells of `size` pixels; false when none
// does (larger than 256).
bool CacheFlavourFor(int size, TCacheFlavour& flavour);
int CacheFlavourSize(TCacheFlavour flavour);
// "normal" or "large".
QString CacheFlavourName(TCacheFlavour flavour);

// $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails when unset or relative.
QString ThumbnailCacheRoot();
// The file URI of an absolute path as GLib's g_filename_to_uri writes it
// (FileUrlOfPath), so the entries are shared with the other desktop programs.
QString ThumbnailUri(const QString& absolutePath);
// MD5 of the URI in lower-case hex + ".png".
QString ThumbnailCacheFileName(const QString& uri);
// Root / flavour / file name of the picture at `path`.
QString ThumbnailCachePath(const QString& path, TCacheFlavour flavour);

// A cache entry found for a picture.
struct TCachedThumbnail {
  QImage image;            // at most the flavour's size on its longer side
  int pictureWidth = 0;    // the picture's own size when the entry says it,
  int pictureHeight = 0;   // else the entry image's size
};

// The entry of the picture at `path` when it exists, is a readable PNG and
// names this picture's URI and current modification time (whole seconds).
bool ReadCachedThumbnail(const QString& path, TCacheFlavour flavour, TCachedThumbnail& entry);

// Stores `image` (at most the flavour's size; larger ones are not stored) as
// the entry of `path` whose picture is pictureWidth x pictureHeight. The
// folders are made private to the user (0700), the file too (0600), and it
// is written under a temporary name and renamed, so a reader never sees half
// an entry. False when anything fails; the cache is only a shortcut.
bool WriteCachedThumbnail(const QString& path, TCacheFlavour flavour, const QImage& image, int pictureWidth,
                          int pictureHeight);
