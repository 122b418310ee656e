// The start-up window: the banner picture, borderless, on top, centred,
// closing itself after six seconds. The program does not wait for it.
#pragma once

#include <QWidget>

class QTimer;

class TfrmSplashForm : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmSplashForm(QWidget* parent = nullptr);
  QTimer* Timer() const { return fTimer; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* fTimer;
};
