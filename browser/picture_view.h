// The pane's plain picture control (WMF and ICO files): an engine image
// stretched to the control's size.
#pragma once

#include <QWidget>
#include <memory>

#include "engine/pixel_graphic.h"

class TPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit TPictureView(QWidget* parent = nullptr);

  // Reads the file through the engine; on failure the control is empty and
  // the exception goes to the caller.
  void LoadFromFile(const QString& path);
  void Clear();
  // The picture, null when empty.
  TPixelGraphic* Picture() const { return fPicture.get(); }
  QSize PictureSize() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::unique_ptr<TPixelGraphic> fPicture;
};
