// The pane's GIF control: shows a GIF file stretched to the control's size
// and animates it when it has several frames. Animations the engine composes
// itself (WebP, JPEG XL) play here the same way, frame by frame with their
// delays.
#pragma once

#include <QImage>
#include <QLabel>
#include <memory>

#include "engine/pixel_graphic.h"

class QMovie;
class QTimer;
class TAnimationDecoder;

// Types whose animations the engine composes and this control plays
// ("WEBP", "JXL"); their still pictures are shown as ordinary pictures.
bool IsComposedAnimationType(const QString& type);

class TGifView : public QLabel {
  Q_OBJECT
 public:
  explicit TGifView(QWidget* parent = nullptr);

  ~TGifView() override;
  // Reads the file; raises std::runtime_error when it is not a readable GIF.
  void LoadFromFile(const QString& path);
  // Opens the file as an animation the engine composes, transparency shown
  // in `background`; false (nothing loaded) for a still picture or a file
  // the engine cannot read as one.
  bool LoadAnimation(const QString& path, QColor background);
  // Drops the movie and its frames.
  void Clear();
  QSize PictureSize() const { return fSize; }
  bool HasSeveralFrames() const { return fFrameCount > 1; }
  bool Animate() const;
  void SetAnimate(bool on);
  // The frame on screen now.
  QImage CurrentImage() const;

 private:
  void ShowNextFrame();

  QMovie* fMovie = nullptr;
  std::unique_ptr<TAnimationDecoder> fAnimation;
  TPixelGraphic fFrame;
  QImage fFrameImage;
  QTimer* fFrameTimer = nullptr;
  bool fAnimate = false;
  int fShownDelay = 0;  // of the frame on screen
  QSize fSize;
  int fFrameCount = 0;
};
