// The pane's plain picture control (WMF and ICO files): one picture
// stretched to the control's size.
#pragma once

#include <QImage>
#include <QWidget>

class TPictureView : public QWidget {
  Q_OBJECT
 public:
  explicit TPictureView(QWidget* parent = nullptr);

  // Icons are read by the toolkit's icon reader, which also knows 24/32-bit
  // and PNG-compressed icons, taking the largest picture of the file; what
  // it cannot read, and every other type, goes to the engine's readers. On
  // failure the control is empty and the exception goes to the caller.
  void LoadFromFile(const QString& path);
  void Clear();
  // The picture, null when empty.
  const QImage& Picture() const { return fPicture; }
  QSize PictureSize() const { return fPicture.isNull() ? QSize(0, 0) : fPicture.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage fPicture;
};
