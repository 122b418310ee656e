/*
 * Shows one picture in an always-on-top window that frees itself on close. ShowPicture loads the
 * file, sizes the window from the picture and the owner's screen space, centres it there and shows
 * it.
 */
#include "thumbnails/thumb_view_window.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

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

// Returns false without showing the window when loading fails; the caller then deletes it.
bool TfrmThumbVis::ShowPicture(const QString& path) {
  setWindowTitle(QFileInfo(path).fileName());
  bool loaded = false;
  RunShowingMessage([&] {
    PGImage1->LoadFromFile(path);
    loaded = true;
  }, QStringLiteral("Error reading ") + path);
  if (!loaded) return false;
  // The window opens on its owner's screen; its frame is not known before
  // it is shown, so the owner's (drawn by the same window manager) stands in.
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  // With no screen at all, a 1024 x 768 area is assumed.
  const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QMargins frame = owner && owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
  const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  const QSize client =
      ViewWindowClientSize(QSize(PGImage1->PixelGraphicWidth(), PGImage1->PixelGraphicHeight()), free.size() - frameSize);
  resize(client);
  const QSize outer = client + frameSize;
  // Centres the outer frame in the free area. For example, a 1920 x 1040 area at (0, 0) and an 800
  // x 600 outer size give a position of (560, 220).
  move(free.left() + (free.width() - outer.width()) / 2, free.top() + (free.height() - outer.height()) / 2);
  show();
  return true;
}
