/*
 * Draws the banner in code into a 596 by 147 pixmap: a vertical blue gradient, three tilted framed
 * snapshots on the left, then the title, the tagline and a version line.
 */
#include "browser/splash_picture.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap SplashPicture() {
  QPixmap pixmap(596, 147);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 147);
  sky.setColorAt(0, QColor(18, 44, 92));
  sky.setColorAt(1, QColor(60, 120, 190));
  p.fillRect(pixmap.rect(), sky);

  // A row of framed pictures fanned out on the left.
  for (int i = 0; i < 3; ++i) {
    // save and restore limit each translate and rotate to one frame. Frame i is centred at x
    // 70+34i, y 78, so i from 0 to 2 gives x 70, 104, 138, turned -14, 0 and 14 degrees.
    p.save();
    p.translate(70 + i * 34, 78);
    p.rotate(-14 + i * 14);
    // The frame is centred on the origin so the rotation turns it about its middle. Its shadow,
    // offset by 3,3, is drawn first so it sits behind the frame.
    const QRectF frame(-34, -42, 68, 84);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRect(frame.translated(3, 3));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(frame);
    // The photo is inset 5 pixels on three sides and 18 at the bottom, leaving a wider lower
    // margin.
    const QRectF photo = frame.adjusted(5, 5, -5, -18);
    QLinearGradient day(photo.topLeft(), photo.bottomLeft());
    // The sky's red part rises 120, 160, 200 across the frames, while the hills' green falls 140,
    // 120, 100.
    day.setColorAt(0, QColor(120 + 40 * i, 180, 240));
    day.setColorAt(1, QColor(230, 240, 250));
    p.setBrush(day);
    p.drawRect(photo);
    QPainterPath hills;
    // The hills run from the photo's bottom-left through three points set as fractions of its size
    // to its bottom-right, then close.
    hills.moveTo(photo.bottomLeft());
    hills.lineTo(photo.left() + photo.width() * 0.35, photo.top() + photo.height() * 0.45);
    hills.lineTo(photo.left() + photo.width() * 0.6, photo.top() + photo.height() * 0.7);
    hills.lineTo(photo.left() + photo.width() * 0.8, photo.top() + photo.height() * 0.5);
    hills.lineTo(photo.bottomRight());
    hills.closeSubpath();
    p.setBrush(QColor(50, 140 - 20 * i, 70));
    p.drawPath(hills);
    p.setBrush(QColor(255, 210, 60));
    p.drawEllipse(QPointF(photo.left() + 12, photo.top() + 11), 6, 6);
    p.restore();
  }

  p.setPen(QColor(255, 255, 255));
  QFont title(QStringLiteral("Sans Serif"), 40, QFont::Bold);
  title.setItalic(true);
  p.setFont(title);
  p.drawText(QRectF(190, 18, 390, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vistamo"));
  QFont sub(QStringLiteral("Sans Serif"), 13);
  p.setFont(sub);
  p.setPen(QColor(210, 225, 245));
  p.drawText(QRectF(194, 86, 390, 24), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Browse, view and edit your pictures"));
  QFont maker(QStringLiteral("Sans Serif"), 10);
  p.setFont(maker);
  // VISTAMO_VERSION_TEXT must expand to a string literal, because it is joined to the following
  // text at compile time.
  p.drawText(QRectF(194, 112, 390, 20), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral(VISTAMO_VERSION_TEXT " by Corvane Software"));
  return pixmap;
}
