/*
 * Runs a callable and catches every exception it throws. Depending on the wrapper, the failure is
 * dropped, shown with its own text, or shown as a fixed message. CurrentExceptionText reads the
 * text of the exception currently being handled.
 */
#include "platform/guard.h"

#include <exception>
#include <new>

#include "platform/message_box.h"

QString CurrentExceptionText() {
  try {
    // Rethrows the exception being handled, which is only valid inside a catch block, as in
    // RunShowingErrors.
    throw;
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

void RunIgnoringErrors(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
  }
}

void RunShowingErrors(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    ShowErrorMessage(CurrentExceptionText());
  }
}

void RunShowingMessage(const std::function<void()>& body, const QString& message) {
  try {
    body();
  } catch (...) {
    ShowMessage(message);
  }
}
