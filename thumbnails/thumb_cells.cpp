/*
 * Turns a picture file into a thumbnail cell image, going through the thumbnail cache when the
 * cell size has a cache flavour. A cache hit builds the cell from the stored small image and the
 * picture's stored size. A miss decodes the file once, writes the cache entry, and builds the cell
 * from that entry. A stop or any exception gives a null QImage.
 */
#include "thumbnails/thumb_cells.h"

#include <QFile>
#include <algorithm>
#include <cstring>

#include "platform/graphic_qimage.h"
#include "thumbcore/thumb_picture.h"
#include "thumbnails/thumbnail_cache.h"

void ImageToGraphic(const QImage& image, TPixelGraphic& graphic) {
  // Converted to BGR888 so each row copies straight into the 24-bit graphic as width*3 bytes.
  const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
  graphic.SetSize(bgr.width(), bgr.height(), cr24Bit);
  for (int y = 0; y < bgr.height(); ++y)
    std::memcpy(graphic.ScanLine(y), bgr.constScanLine(y), std::size_t(bgr.width()) * 3);
}

QImage MakeThumbnailCellImage(const QString& path, int size, TRGB background, bool useCache,
                              const std::atomic<bool>* stop) {
  TCacheFlavour flavour = TCacheFlavour::Normal;
  // False when caching is off or the size has no flavour. The cache is then neither read nor
  // written.
  const bool cached = useCache && CacheFlavourFor(size, flavour);
  TPixelGraphic cell;
  try {
    if (cached) {
      TCachedThumbnail entry;
      if (ReadCachedThumbnail(path, flavour, entry)) {
        TPixelGraphic picture;
        ImageToGraphic(entry.image, picture);
        // The entry's recorded picture size is passed, not the size of the stored small image.
        MakeThumbnailCell(picture, {entry.pictureWidth, entry.pictureHeight}, size, background, cell);
        return ToQImage(cell);
      }
    }
    const std::string name = QFile::encodeName(path).toStdString();
    TPixelGraphic picture;
    picture.FastLoad = true;
    picture.ReadWarningAction = pgwaIgnore;
    // Decoded large enough for the cache entry too, which the cell is then
    // made from: one scaling of the full picture, not two.
    const int loadSize = cached ? std::max(size, CacheFlavourSize(flavour)) : size;
    const TThumbSource source = LoadThumbnailSource(name, TThumbRule::Fit, loadSize, picture, stop);
    // A stopped load returns a null image before any cache write.
    if (stop && stop->load()) return {};
    if (!cached) {
      MakeThumbnailCell(picture, source, size, background, cell);
      return ToQImage(cell);
    }
    // Fitted from the file's own dimensions, so the entry keeps the picture's shape.
    const TThumbSize entrySize = FitThumbnail(source.fileWidth, source.fileHeight, CacheFlavourSize(flavour));
    TPixelGraphic entry;
    ScalePicture(picture, entrySize.width, entrySize.height, entry);
    WriteCachedThumbnail(path, flavour, ToQImage(entry), source.fileWidth, source.fileHeight);
    MakeThumbnailCell(entry, source, size, background, cell);
    return ToQImage(cell);
  } catch (...) {
    // Any picture the engine cannot read, for whatever reason, gets the
    // question-mark cell.
    return {};
  }
}
