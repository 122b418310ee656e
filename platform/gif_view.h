// The pane's GIF control: shows a GIF file stretched to the control's size
// and animates it when it has several frames.
#pragma once

#include <QImage>
#include <QLabel>

class QMovie;

class TGifView : public QLabel {
  Q_OBJECT
 public:
  explicit TGifView(QWidget* parent = nullptr);

  // Reads the file; raises std::runtime_error when it is not a readable GIF.
  void LoadFromFile(const QString& path);
  // Drops the movie and its frames.
  void Clear();
  QSize PictureSize() const { return fSize; }
  bool HasSeveralFrames() const { return fFrameCount > 1; }
  bool Animate() const;
  void SetAnimate(bool on);
  // The frame on screen now.
  QImage CurrentImage() const;

 private:
  QMovie* fMovie = nullptr;
  QSize fSize;
  int fFrameCount = 0;
};
