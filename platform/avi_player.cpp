/*
 * Shows a clip in a media player and video widget, both made on first use, or a centred message
 * label in their place once anything fails. Open stops any earlier clip, clears the frame size and
 * the failure flag, makes the player if needed and gives it the file's URL. From then on the
 * player's error and status signals and the video sink's size signal drive Fail and TakeFrameSize.
 * A failure lasts until the next Open, and the frame size is taken and signalled at most once per
 * clip.
 */
#include "platform/avi_player.h"

#include <QLabel>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include "platform/media_backend.h"
#include "platform/paths.h"

// The label exists from construction, so Fail and resizeEvent can use it before any player is
// made.
TAviPlayer::TAviPlayer(QWidget* parent) : QWidget(parent), fMessage(new QLabel(this)) {
  fMessage->setWordWrap(true);
  fMessage->setAlignment(Qt::AlignCenter);
  fMessage->hide();
}

// The player and its video widget are made for the first clip, and only when
// the media backend can work: a backend without its plugins may crash while
// a player is being constructed.
bool TAviPlayer::MakePlayer() {
  if (fPlayer) return true;
  if (!MediaPlaybackAvailable()) return false;
  fPlayer = new QMediaPlayer(this);
  fVideo = new QVideoWidget(this);
  fVideo->setGeometry(rect());
  // Lowered below its siblings, so the message label stays above the video.
  fVideo->lower();
  fPlayer->setVideoOutput(fVideo);
  // The clip repeats until Stop, Release or a failure stops it.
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
  // Queued: the sink signals while it holds its own lock, which videoSize()
  // takes again.
  connect(
      fVideo->videoSink(), &QVideoSink::videoSizeChanged, this,
      [this] { TakeFrameSize(fVideo->videoSink()->videoSize()); }, Qt::QueuedConnection);
  return true;
}

TAviPlayer::~TAviPlayer() {
  if (fPlayer) fPlayer->stop();
}

void TAviPlayer::Open(const QString& path) {
  if (fPlayer) fPlayer->stop();
  fFileName = path;
  // Cleared so that TakeFrameSize accepts the new clip's size; a valid size left from the last
  // clip would block it.
  fFrameSize = QSize();
  fFailed = false;
  fMessage->hide();
  // A player that was made can still report itself unavailable, and both cases end in the same
  // message.
  if (!MakePlayer() || !fPlayer->isAvailable()) {
    Fail(QStringLiteral("This clip cannot be played: no video playback is available on this system."));
    return;
  }
  fVideo->show();
  // The file's own bytes, percent-encoded: its name need not be UTF-8.
  fPlayer->setSource(QUrl::fromEncoded("file://" + EncodeFileName(path).toPercentEncoding("/")));
}

void TAviPlayer::Play() {
  // A failed clip is not restarted; only the next Open clears fFailed.
  if (!fFailed && fPlayer) fPlayer->play();
}

void TAviPlayer::Stop() {
  if (fPlayer) fPlayer->stop();
}

void TAviPlayer::Release() {
  if (fPlayer) {
    fPlayer->stop();
    // An empty source lets the player drop the file, while fFailed and the message stay as they
    // are.
    fPlayer->setSource(QUrl());
  }
  fFileName.clear();
  fFrameSize = QSize();
}

// The label keeps its text after Open hides it, so the text counts only while the failure flag is
// set.
QString TAviPlayer::MessageText() const { return fFailed ? fMessage->text() : QString(); }

QImage TAviPlayer::CurrentFrame() const {
  if (!fVideo) return QImage();
  const QVideoFrame frame = fVideo->videoSink()->videoFrame();
  // Before the sink has a frame, the frame is invalid and a null image results.
  return frame.isValid() ? frame.toImage() : QImage();
}

void TAviPlayer::resizeEvent(QResizeEvent*) {
  if (fVideo) fVideo->setGeometry(rect());
  fMessage->setGeometry(rect());
}

void TAviPlayer::Fail(const QString& message) {
  // Only the first failure of a clip is shown and signalled, so the error and status handlers
  // cannot both report the same bad clip.
  if (fFailed) return;
  fFailed = true;
  if (fPlayer) fPlayer->stop();
  if (fVideo) fVideo->hide();
  fMessage->setText(message);
  fMessage->show();
  emit PlaybackFailed(message);
}

void TAviPlayer::TakeFrameSize(const QSize& size) {
  // For example, metadata gives 640x480 and the sink later gives 640x480 again; the second is
  // dropped because fFrameSize is already valid. An empty or invalid size is ignored, so a later
  // report can still supply the size.
  if (fFailed || fFrameSize.isValid() || !size.isValid() || size.isEmpty()) return;
  fFrameSize = size;
  emit FrameSizeKnown(size);
}
