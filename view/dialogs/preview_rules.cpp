/*
 * Computes the preview's size and placement and the lines of the information pane; the pane, the
 * dialog and the worker thread share these rules.
 */
#include "view/dialogs/preview_rules.h"

#include <algorithm>

#include "engine/pg_messages.h"
#include "engine/pg_types.h"

QSize PreviewFitSize(const QSize& picture, const QSize& box) {
  const int iw = picture.width(), ih = picture.height(), bw = box.width(), bh = box.height();
  // A picture that fits, or any zero or negative size, is returned unchanged.
  if ((iw <= bw && ih <= bh) || iw <= 0 || ih <= 0 || bw <= 0 || bh <= 0) return picture;
  const Extended r = Extended(iw) / ih;
  // Example: a 400x200 picture in a 100x100 box has ratio 2; the box ratio of 1 is smaller, so the
  // result is 100 wide and 100 / 2 = 50 high.
  if (Extended(bw) / bh >= r) return QSize(std::clamp(int(r * bh), 1, iw), bh);
  return QSize(bw, std::clamp(int(bw / r), 1, ih));
}

QRect PreviewPlacement(const QSize& preview, const QRect& inside) {
  const QSize size = PreviewFitSize(preview, inside.size());
  // Integer division puts any odd leftover pixel on the right and at the bottom.
  return QRect(inside.x() + (inside.width() - size.width()) / 2, inside.y() + (inside.height() - size.height()) / 2,
               size.width(), size.height());
}

QStringList PreviewInfoLines(const TPreviewFileInfo& info) {
  QStringList lines;
  if (!info.valid) return lines;
  for (const std::string& text : {info.formatName, info.info.SubformatText, info.info.ExtraText})
    if (!text.empty()) lines << QString::fromStdString(text);
  QString size = QStringLiteral("%1x%2x%3 %4 %5")
                     .arg(info.info.Width)
                     .arg(info.info.Height)
                     .arg(QString::fromStdString(info.info.ColorsText))
                     .arg(info.info.BitsPerPixel)
                     .arg(QString::fromStdString(EngineMessage(24)));
  // The count is added only when the file holds more than one image.
  if (info.info.ImageCount > 1) size += QStringLiteral(", %1").arg(info.info.ImageCount);
  lines << size;
  return lines;
}
