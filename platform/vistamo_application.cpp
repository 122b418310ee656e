/*
 * Catches any exception escaping an event handler during dispatch and shows it in an error box.
 */
#include "platform/vistamo_application.h"

#include "platform/guard.h"
#include "platform/message_box.h"

TVistamoApplication::TVistamoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TVistamoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowErrorMessage(CurrentExceptionText());
    // The event is reported as not handled.
    return false;
  }
}
