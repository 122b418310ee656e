// A small round indicator lamp: bright when on, dark when off.
#pragma once

#include <QColor>
#include <QWidget>

class TALed : public QWidget {
  Q_OBJECT
 public:
  explicit TALed(QWidget* parent = nullptr);

  bool Lit() const { return fLit; }
  void SetLit(bool lit);
  QColor TrueColor() const { return fTrueColor; }
  QColor FalseColor() const { return fFalseColor; }
  // The colour painted now.
  QColor CurrentColor() const { return fLit ? fTrueColor : fFalseColor; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool fLit = false;
  QColor fTrueColor{255, 0, 0};   // red
  QColor fFalseColor{128, 0, 0};  // maroon
};
