/*
 * Plays one video clip in a loop in a video widget, or shows a message label in the same room when
 * it cannot. Open resets the state and hands the file to QMediaPlayer. Errors, unreadable media
 * and a missing playback backend all go through Fail, which stops the clip, swaps the video for
 * the message and emits PlaybackFailed once per clip. The frame size comes from the clip's
 * metadata or from the video sink, whichever reports first, and is announced once through
 * FrameSizeKnown.
 */
#include "browser/avi_player.h"

#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

TAviPlayer::TAviPlayer(QWidget* parent)
    : QWidget(parent), fPlayer(new QMediaPlayer(this)), fVideo(new QVideoWidget(this)), fMessage(new QLabel(this)) {
  fMessage->setWordWrap(true);
  fMessage->setAlignment(Qt::AlignCenter);
  fMessage->hide();
  fPlayer->setVideoOutput(fVideo);
  fPlayer->setLoops(QMediaPlayer::Infinite);
  connect(fPlayer, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
    Fail(QStringLiteral("This clip cannot be played: %1").arg(text.isEmpty() ? QStringLiteral("unknown error") : text));
  });
  connect(fPlayer, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
    if (status == QMediaPlayer::InvalidMedia)
      Fail(QStringLiteral("This clip cannot be played: no installed video decoder reads it."));
    else if (status == QMediaPlayer::LoadedMedia)
      TakeFrameSize(fPlayer->metaData().value(QMediaMetaData::Resolution).toSize());
  });
  // The sink reports the size of decoded frames, which covers clips whose metadata give no
  // resolution.
  connect(fVideo->videoSink(), &QVideoSink::videoSizeChanged, this,
          [this] { TakeFrameSize(fVideo->videoSink()->videoSize()); });
}

TAviPlayer::~TAviPlayer() { fPlayer->stop(); }

void TAviPlayer::Open(const QString& path) {
  fPlayer->stop();
  fFileName = path;
  // Cleared so that the new clip announces its own size; TakeFrameSize ignores any size once one
  // is known.
  fFrameSize = QSize();
  fFailed = false;
  fMessage->hide();
  fVideo->show();
  if (!fPlayer->isAvailable()) {
    Fail(QStringLiteral("This clip cannot be played: no video playback is available on this system."));
    return;
  }
  fPlayer->setSource(QUrl::fromLocalFile(path));
}

void TAviPlayer::Play() {
  if (!fFailed) fPlayer->play();
}

void TAviPlayer::Stop() { fPlayer->stop(); }

QString TAviPlayer::MessageText() const { return fFailed ? fMessage->text() : QString(); }

QImage TAviPlayer::CurrentFrame() const {
  const QVideoFrame frame = fVideo->videoSink()->videoFrame();
  return frame.isValid() ? frame.toImage() : QImage();
}

void TAviPlayer::resizeEvent(QResizeEvent*) {
  fVideo->setGeometry(rect());
  fMessage->setGeometry(rect());
}

void TAviPlayer::Fail(const QString& message) {
  // A clip can fail through both the error signal and the status signal; only the first message is
  // kept and signalled.
  if (fFailed) return;
  fFailed = true;
  fPlayer->stop();
  fVideo->hide();
  fMessage->setText(message);
  fMessage->show();
  emit PlaybackFailed(message);
}

void TAviPlayer::TakeFrameSize(const QSize& size) {
  if (fFailed || fFrameSize.isValid() || !size.isValid() || size.isEmpty()) return;
  fFrameSize = size;
  emit FrameSizeKnown(size);
}
