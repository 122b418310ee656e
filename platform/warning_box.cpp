#include "platform/warning_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

TWarningPresenter& Presenter() {
  static TWarningPresenter presenter;
  return presenter;
}

TWarningAnswer ShowWarningBox(const std::string& caption, const std::string& text, TWarningButtons buttons) {
  if (Presenter()) return Presenter()(caption, text, buttons);
  const auto standardButtons =
      buttons == TWarningButtons::OKCancel ? (QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok;
  QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                  standardButtons, QApplication::activeWindow());
  return box.exec() == QMessageBox::Cancel ? TWarningAnswer::Cancel : TWarningAnswer::OK;
}

TWarningAnswer WarningOnGuiThread(const std::string& caption, const std::string& text, TWarningButtons buttons) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return TWarningAnswer::OK;
  if (QThread::currentThread() == app->thread()) return ShowWarningBox(caption, text, buttons);
  TWarningAnswer answer = TWarningAnswer::OK;
  QMetaObject::invokeMethod(
      app, [&] { answer = ShowWarningBox(caption, text, buttons); }, Qt::BlockingQueuedConnection);
  return answer;
}

}  // namespace

void InstallWarningBox() { SetWarningHandler(&WarningOnGuiThread); }

TWarningPresenter SetWarningPresenter(TWarningPresenter presenter) {
  TWarningPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}
