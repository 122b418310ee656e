/*
 * A splash window that deletes itself when closed. Its single-shot timer starts in showEvent, so
 * the six seconds count from showing rather than from construction. The constructor centres it on
 * the primary screen, and paintEvent draws SplashPicture at 0,0, whose size matches the fixed 596
 * by 147.
 */
#include "browser/splash_form.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include "browser/splash_picture.h"

TfrmSplashForm::TfrmSplashForm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      fTimer(new QTimer(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Vistamo by Corvane Software"));
  setFixedSize(596, 147);
  fTimer->setInterval(6000);
  fTimer->setSingleShot(true);
  connect(fTimer, &QTimer::timeout, this, &QWidget::close);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
}

void TfrmSplashForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fTimer->start();
}

// The picture is built again on every paint.
void TfrmSplashForm::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, SplashPicture());
}
