// The pane's AVI player: a video widget over the platform's media player.
// The clip's frame size is known only once the player has opened it, so it
// is reported by a signal; a clip that cannot be played shows a message in
// the control instead.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QMediaPlayer;
class QVideoWidget;

class TAviPlayer : public QWidget {
  Q_OBJECT
 public:
  explicit TAviPlayer(QWidget* parent = nullptr);
  ~TAviPlayer() override;

  void Open(const QString& path);
  void Play();
  void Stop();
  // Stops and lets go of the clip (another control takes the pane).
  void Release();
  const QString& FileName() const { return fFileName; }
  // Invalid until the player has reported it.
  QSize FrameSize() const { return fFrameSize; }
  bool HasFailed() const { return fFailed; }
  QString MessageText() const;
  // The frame on screen now (null when there is none).
  QImage CurrentFrame() const;

 signals:
  void FrameSizeKnown(QSize size);
  void PlaybackFailed(const QString& message);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool MakePlayer();
  void Fail(const QString& message);
  void TakeFrameSize(const QSize& size);

  QMediaPlayer* fPlayer = nullptr;
  QVideoWidget* fVideo = nullptr;
  QLabel* fMessage = nullptr;
  QString fFileName;
  QSize fFrameSize;
  bool fFailed = false;
};
