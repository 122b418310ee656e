// TPicBox: the picture box inside an image view. The view paints the image
// beneath it; the box itself only adds what belongs on top of the picture
// and reports the mouse on the picture.
#pragma once

#include <QWidget>
#include <functional>

class QPainter;

class TPicBox : public QWidget {
  Q_OBJECT
 public:
  explicit TPicBox(QWidget* parent = nullptr);

  // Slots the owning view fills. Mouse-down, mouse-move and paint run the
  // view's slot before the public signal, mouse-up after it.
  std::function<void(QMouseEvent*)> ViewMouseDown, ViewMouseMove, ViewMouseUp;
  std::function<void(QPainter&)> ViewPaint;

  QColor Color() const;
  void SetColor(const QColor& colour);  // also ends ParentColor
  bool ParentColor() const { return fParentColor; }
  void SetParentColor(bool on);

 signals:
  void PicBoxOnClick();
  void PicBoxOnDblClick();
  void PicBoxOnMouseDown(QMouseEvent* event);
  void PicBoxOnMouseMove(QMouseEvent* event);
  void PicBoxOnMouseUp(QMouseEvent* event);
  void PicBoxOnPaint(QPainter& painter);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool fParentColor = true;
  bool fPressed = false;
};
