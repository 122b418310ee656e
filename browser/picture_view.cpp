/*
 * Holds one engine picture and paints it stretched over the whole control. LoadFromFile drops the
 * old picture and repaints before reading, so a read that throws leaves the control empty.
 */
#include "browser/picture_view.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

#include "view/graphic_draw.h"

TPictureView::TPictureView(QWidget* parent) : QWidget(parent) {}

void TPictureView::LoadFromFile(const QString& path) {
  fPicture.reset();
  update();
  auto picture = std::make_unique<TPixelGraphic>();
  picture->ReadWarningAction = pgwaIgnore;
  picture->LoadFromFile(QFile::encodeName(path).toStdString());
  fPicture = std::move(picture);
}

void TPictureView::Clear() {
  fPicture.reset();
  update();
}

QSize TPictureView::PictureSize() const {
  return fPicture && !fPicture->Empty() ? QSize(fPicture->Width(), fPicture->Height()) : QSize(0, 0);
}

void TPictureView::paintEvent(QPaintEvent* event) {
  if (!fPicture) return;
  QPainter painter(this);
  try {
    // Exceptions from Draw are swallowed so none leaves the paint event.
    Draw(painter, *fPicture, rect(), false, false, event->rect());
  } catch (...) {
  }
}
