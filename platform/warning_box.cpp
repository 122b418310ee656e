/*
 * Connects the engine's warning handler to Qt message boxes. InstallWarningBox registers
 * WarningOnGuiThread. That function reads the calling thread's current owner, then either shows
 * the box directly on the GUI thread or runs ShowWarningBox there through a blocking queued call
 * and returns its answer. TWarningOwner sets the per-thread owner for its lifetime and restores
 * the previous one afterwards. A presenter installed with SetWarningPresenter answers in place of
 * the box.
 */
#include "platform/warning_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include "platform/box_parent.h"

namespace {

TWarningPresenter& Presenter() {
  // A function-local static, built on first use.
  static TWarningPresenter presenter;
  return presenter;
}

// The owner of the warnings raised on this thread now.
QPointer<QWidget>& CurrentOwner() {
  // thread_local keeps owners set on one thread from affecting warnings raised on another; a
  // QPointer becomes null when its widget is destroyed.
  thread_local QPointer<QWidget> owner;
  return owner;
}

TWarningAnswer ShowWarningBox(QWidget* owner, const std::string& caption, const std::string& text,
                              TWarningButtons buttons) {
  if (Presenter()) return Presenter()(caption, text, buttons);
  const auto standardButtons =
      buttons == TWarningButtons::OKCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  standardButtons, BoxParent(owner));
  KeepAboveParent(&box);
  // Only a Cancel click answers Cancel; any other result answers OK.
  return box.exec() == QMessageBox::Cancel ? TWarningAnswer::Cancel : TWarningAnswer::OK;
}

TWarningAnswer WarningOnGuiThread(const std::string& caption, const std::string& text, TWarningButtons buttons) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return TWarningAnswer::OK;
  // The owner is read here on the calling thread, because inside the queued call CurrentOwner
  // would return the GUI thread's owner.
  const QPointer<QWidget> owner = CurrentOwner();
  if (QThread::currentThread() == app->thread()) return ShowWarningBox(owner, caption, text, buttons);
  TWarningAnswer answer = TWarningAnswer::OK;
  QMetaObject::invokeMethod(
      app, [&] { answer = ShowWarningBox(owner, caption, text, buttons); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

void InstallWarningBox() { SetWarningHandler(&WarningOnGuiThread); }

TWarningOwner::TWarningOwner(QWidget* owner) : fPrevious(CurrentOwner()) { CurrentOwner() = owner; }

TWarningOwner::~TWarningOwner() { CurrentOwner() = fPrevious; }

TWarningPresenter SetWarningPresenter(TWarningPresenter presenter) {
  // Swaps the presenters and hands back the previous one so a test can restore it.
  TWarningPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}
