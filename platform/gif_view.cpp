#include "platform/gif_view.h"

#include <QFile>
#include <QMovie>
#include <stdexcept>

#include "platform/paths.h"

TGifView::TGifView(QWidget* parent) : QLabel(parent) { setScaledContents(true); }

void TGifView::LoadFromFile(const QString& path) {
  Clear();
  QFile* file = OpenRegularFile(path);
  if (!file) throw std::runtime_error("Not a readable GIF file");
  auto* movie = new QMovie(file, "gif", this);
  file->setParent(movie);
  movie->setCacheMode(QMovie::CacheNone);
  if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
    delete movie;
    throw std::runtime_error("Not a readable GIF file");
  }
  fMovie = movie;
  fSize = movie->currentImage().size();
  fFrameCount = movie->frameCount();
  setMovie(movie);
}

bool TGifView::Animate() const { return fMovie && fMovie->state() == QMovie::Running; }

void TGifView::SetAnimate(bool on) {
  if (!fMovie) return;
  if (on) {
    if (fMovie->state() != QMovie::Running) fMovie->start();
  } else if (fMovie->state() != QMovie::NotRunning) {
    fMovie->setPaused(true);
  }
}

void TGifView::Clear() {
  SetAnimate(false);
  setMovie(nullptr);
  delete fMovie;
  fMovie = nullptr;
  fSize = QSize();
  fFrameCount = 0;
}

QImage TGifView::CurrentImage() const { return fMovie ? fMovie->currentImage() : QImage(); }
