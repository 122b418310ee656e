/*
 * Shows one still picture stretched over the whole widget. Icon files are read first with Qt's
 * "ico" reader, keeping the largest image. Everything else, and any icon that reader cannot read,
 * goes to the engine. The result is held as a QImage and drawn on each paint event.
 */
#include "platform/picture_view.h"

#include <QFile>
#include <QImageReader>
#include <QPaintEvent>
#include <QPainter>
#include <memory>

#include "engine/pixel_graphic.h"
#include "platform/paths.h"
#include "platform/graphic_qimage.h"

namespace {

// The largest picture of an icon file (the deepest among equals), or null.
QImage ReadLargestIcon(const QString& path) {
  std::unique_ptr<QFile> file(OpenRegularFile(path));
  if (!file) return {};
  QImageReader reader(file.get(), "ico");
  QImage best;
  // At least one image is read even when the reader reports no count.
  const int count = std::max(reader.imageCount(), 1);
  for (int i = 0; i < count; ++i) {
    // The reader starts at image 0, so only later images need a jump. A failed jump ends the
    // search and keeps the best image so far.
    if (i > 0 && !reader.jumpToImage(i)) break;
    const QImage image = reader.read();
    if (image.isNull()) continue;
    const qint64 area = qint64(image.width()) * image.height();
    const qint64 bestArea = best.isNull() ? -1 : qint64(best.width()) * best.height();
    // The larger area wins, and at equal area the deeper image wins: 32x32 at 32 bit beats 32x32
    // at 8 bit.
    if (area > bestArea || (area == bestArea && image.depth() > best.depth())) best = image;
  }
  return best;
}

QImage ReadWithEngine(const QString& path) {
  TPixelGraphic picture;
  picture.ReadWarningAction = pgwaIgnore;
  picture.LoadFromFile(EncodeFileName(path).toStdString());
  return ToQImage(picture);
}

}  // namespace

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {}

void TPictureView::LoadFromFile(const QString& path) {
  Clear();
  QImage picture;
  // A null result from the icon reader sends the file to the engine as well.
  if (FileTypeOf(path) == QLatin1String("ICO")) picture = ReadLargestIcon(path);
  if (picture.isNull()) picture = ReadWithEngine(path);
  fPicture = std::move(picture);
  update();
}

void TPictureView::Clear() {
  fPicture = QImage();
  update();
}

void TPictureView::paintEvent(QPaintEvent*) {
  if (fPicture.isNull()) return;
  QPainter painter(this);
  // With smoothing off, an enlarged picture shows sharp, square pixels.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.drawImage(rect(), fPicture);
}
