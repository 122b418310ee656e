#include "thumbnails/thumb_view_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/guard.h"
#include "thumbnails/explorer_rules.h"
#include "view/pg_image.h"

TfrmThumbVis::TfrmThumbVis(QWidget* owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PGImage1 = new TPGImage(this);
  PGImage1->SetCenter(true);
  PGImage1->SetStretch(sAlwaysKAR);
  PGImage1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PGImage1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(PGImage1);
}

bool TfrmThumbVis::ShowPicture(const QString& path) {
  setWindowTitle(QFileInfo(path).fileName());
  bool loaded = false;
  RunShowingMessage([&] {
    PGImage1->LoadFromFile(path);
    loaded = true;
  }, QStringLiteral("Error reading ") + path);
  if (!loaded) return false;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QSize screenSize = screen ? screen->availableGeometry().size() : QSize(1024, 768);
  resize(ViewWindowClientSize(QSize(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight()), screenSize,
                              PGImage1->size()));
  if (screen) move(screen->availableGeometry().center() - rect().center());
  show();
  return true;
}
