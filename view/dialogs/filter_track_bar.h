// A horizontal track bar with a mark at its default position, so the user
// sees where "no change" lies while the knob is elsewhere.
#pragma once

#include <QSlider>

class TFilterTrackBar : public QSlider {
  Q_OBJECT
 public:
  explicit TFilterTrackBar(QWidget* parent = nullptr);

  int Mark() const { return fMark; }
  void SetMark(int value);
  // Horizontal pixel centre of `value` on the groove (widget coordinates).
  int PositionOf(int value) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int fMark = 0;
};
