// The application object. Its event dispatch is the last net under every
// event handler: an exception that a handler did not catch is shown in an
// error box and the program goes on.
#pragma once

#include <QApplication>

class TVistamoApplication : public QApplication {
  Q_OBJECT
 public:
  TVistamoApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};
