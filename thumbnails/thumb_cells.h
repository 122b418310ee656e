// The thumbnail cells the explorer shows, made from the cache when it holds
// an up-to-date entry, else from the file (and then stored in the cache).
// Plain functions, run on the thumbnailer's workers.
#pragma once

#include <QImage>
#include <QString>
#include <atomic>

#include "engine/pg_types.h"

class TPixelGraphic;

// A 24-bit copy of `image` in `graphic`.
void ImageToGraphic(const QImage& image, TPixelGraphic& graphic);

// The size x size cell of the picture at `path` on `background`; with
// `useCache` an entry of the desktop's thumbnail cache is read or written.
// Null when the file cannot be read or `stop` was set meanwhile.
QImage MakeThumbnailCellImage(const QString& path, int size, TRGB background, bool useCache,
                              const std::atomic<bool>* stop);
