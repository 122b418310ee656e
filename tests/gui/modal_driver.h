// Drives a modal dialog from a test: the given function runs on the dialog
// once its own event loop is running, and is expected to close it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace vt_gui {

// Calls `drive` with the active modal window of type Form as soon as it is
// shown. When no such window turns up within two seconds, every modal window
// is rejected so the test does not hang; `*found` then stays false.
template <class Form>
void WhenModal(std::function<void(Form&)> drive, bool* found = nullptr) {
  if (found) *found = false;
  auto attempts = std::make_shared<int>(0);
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [drive, found, attempts, poll] {
    if (auto* form = qobject_cast<Form*>(QApplication::activeModalWidget())) {
      if (found) *found = true;
      drive(*form);
      *poll = nullptr;  // breaks the cycle
      return;
    }
    if (++*attempts > 200) {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      *poll = nullptr;
      return;
    }
    QTimer::singleShot(10, *poll);
  };
  QTimer::singleShot(0, *poll);
}

}  // namespace vt_gui
