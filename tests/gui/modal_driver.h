// Drives a modal dialog from a test: the given function runs on the dialog
// once its own event loop is running, and is expected to close it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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

// What a real message box showed when AnswerBoxes answered it.
struct TBoxSeen {
  QString title, text;
  QPointer<QWidget> parentWindow;  // the window the box belongs to
  bool staysOnTop = false;
  bool visible = false;
};

// Answers the next message boxes the program shows (the real boxes, not
// replaced ones), one after another, by clicking the given buttons in turn
// (a box without that button is rejected); the list notes what each showed.
inline std::shared_ptr<QList<TBoxSeen>> AnswerBoxes(QList<QMessageBox::StandardButton> buttons) {
  auto seen = std::make_shared<QList<TBoxSeen>>();
  auto next = std::make_shared<std::function<void()>>();
  *next = [seen, buttons, next] {
    if (seen->size() >= buttons.size()) {
      *next = nullptr;  // breaks the cycle
      return;
    }
    WhenModal<QMessageBox>([seen, buttons, next](QMessageBox& box) {
      TBoxSeen s;
      s.title = box.windowTitle();
      s.text = box.text();
      s.parentWindow = box.parentWidget() ? box.parentWidget()->window() : nullptr;
      s.staysOnTop = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
      s.visible = box.isVisible();
      const QMessageBox::StandardButton button = buttons[seen->size()];
      seen->append(s);
      if (QAbstractButton* b = box.button(button))
        b->click();
      else
        box.reject();
      if (*next) (*next)();
    });
  };
  (*next)();
  return seen;
}

// The texts the boxes showed, in order.
inline QStringList TextsOf(const QList<TBoxSeen>& seen) {
  QStringList texts;
  for (const TBoxSeen& s : seen) texts << s.text;
  return texts;
}

}  // namespace vt_gui
