/*
 * Plays a GIF through a QMovie that the label runs itself, or an animation the engine composes
 * (WebP, JPEG XL) through a TAnimationDecoder whose frames a single-shot timer pulls one at a
 * time. Every load starts with Clear, so only one of the two sources is held at once. Animate and
 * SetAnimate test fAnimation first, so the engine path wins whenever a decoder is held. Each
 * engine frame is kept as fFrameImage, which CurrentImage returns and which tells ShowNextFrame
 * whether any frame has been shown yet.
 */
#include "platform/gif_view.h"

#include <QFile>
#include <QMovie>
#include <QPixmap>
#include <QTimer>
#include <stdexcept>

#include "engine/animation.h"
#include "platform/graphic_qimage.h"
#include "platform/paths.h"

bool IsComposedAnimationType(const QString& type) {
  return type == QLatin1String("WEBP") || type == QLatin1String("JXL");
}

TGifView::TGifView(QWidget* parent) : QLabel(parent), fFrameTimer(new QTimer(this)) {
  setScaledContents(true);
  // Single-shot, because each frame arms the timer again with its own delay, and frames may differ
  // in length.
  fFrameTimer->setSingleShot(true);
  connect(fFrameTimer, &QTimer::timeout, this, &TGifView::ShowNextFrame);
}

TGifView::~TGifView() = default;

bool TGifView::LoadAnimation(const QString& path, QColor background) {
  Clear();
  auto animation =
      OpenAnimation(EncodeFileName(path).toStdString(), RGBOf(background.red(), background.green(), background.blue()));
  if (!animation) return false;
  fAnimation = std::move(animation);
  fFrameCount = fAnimation->FrameCount();
  fSize = QSize(fAnimation->Width(), fAnimation->Height());
  // Shows the first frame at once. Clear left fAnimate false, so the timer is not armed and
  // playback waits for SetAnimate(true).
  ShowNextFrame();
  // Tested again rather than returning true: when the first frame fails to decode, ShowNextFrame
  // clears the decoder.
  return fAnimation != nullptr;
}

// Shows the next frame and, while animating, asks for the one after it when
// this one's time is up. A frame that cannot be decoded stops the animation
// on the last good one.
void TGifView::ShowNextFrame() {
  if (!fAnimation) return;
  int delay = 0;
  try {
    delay = fAnimation->NextFrame(fFrame);
  } catch (const EPixelGraphic&) {
    // No good frame has been shown yet, so the whole animation is dropped and LoadAnimation
    // reports failure.
    if (fFrameImage.isNull()) Clear();
    fFrameTimer->stop();
    return;
  }
  fFrameImage = ToQImage(fFrame);
  setPixmap(QPixmap::fromImage(fFrameImage));
  fShownDelay = delay;
  if (fAnimate) fFrameTimer->start(ShownFrameDelay(delay));
}

void TGifView::LoadFromFile(const QString& path) {
  Clear();
  QFile* file = OpenRegularFile(path);
  if (!file) throw std::runtime_error("Not a readable GIF file");
  auto* movie = new QMovie(file, "gif", this);
  // The movie owns the file from here on, so deleting the movie, in Clear or in the failure branch
  // below, also deletes the file.
  file->setParent(movie);
  movie->setCacheMode(QMovie::CacheNone);
  // Decoding frame 0 now means an unreadable file is rejected here, with an exception, instead of
  // showing an empty label later.
  if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
    delete movie;
    throw std::runtime_error("Not a readable GIF file");
  }
  fMovie = movie;
  fSize = movie->currentImage().size();
  fFrameCount = movie->frameCount();
  setMovie(movie);
}

bool TGifView::Animate() const {
  if (fAnimation) return fAnimate;
  return fMovie && fMovie->state() == QMovie::Running;
}

void TGifView::SetAnimate(bool on) {
  if (fAnimation) {
    // A single-frame picture never animates, whatever is asked.
    fAnimate = on && fFrameCount > 1;
    if (!fAnimate)
      fFrameTimer->stop();
    else if (!fFrameTimer->isActive())
      fFrameTimer->start(ShownFrameDelay(fShownDelay));  // the frame on screen keeps its time
    return;
  }
  if (!fMovie) return;
  if (on) {
    if (fMovie->state() != QMovie::Running) fMovie->start();
  } else if (fMovie->state() != QMovie::NotRunning) {
    fMovie->setPaused(true);
  }
}

void TGifView::Clear() {
  // Pauses the movie, or stops the frame timer, before the sources are dropped below.
  SetAnimate(false);
  fFrameTimer->stop();
  fAnimate = false;
  fAnimation.reset();
  fFrame.SetSize(0, 0, cr24Bit);
  fFrameImage = QImage();
  setPixmap(QPixmap());
  // The label lets go of the movie before the movie is deleted.
  setMovie(nullptr);
  delete fMovie;
  fMovie = nullptr;
  fSize = QSize();
  fFrameCount = 0;
}

QImage TGifView::CurrentImage() const {
  if (fAnimation) return fFrameImage;
  return fMovie ? fMovie->currentImage() : QImage();
}
