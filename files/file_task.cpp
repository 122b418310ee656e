/*
 * Runs file work on a worker thread while the GUI thread waits in a local event loop, first
 * without a box for up to 400 ms, then behind a progress box. An exception from the work is
 * carried across to the caller.
 */
#include "files/file_task.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

void RunFileTask(QWidget* parent, const QString& label, const std::function<void(TCopyProgress&)>& work) {
  TCopyProgress progress;
  std::exception_ptr failure;
  std::unique_ptr<QThread> thread(QThread::create([&] {
    try {
      work(progress);
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  QEventLoop loop;
  // The connection is queued so that quit runs in this thread's loop, not in the worker thread
  // that emits finished.
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  QTimer delay;
  delay.setSingleShot(true);
  QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
  thread->start();
  delay.start(400);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  delay.stop();

  if (!thread->isFinished()) {
    QProgressDialog box(label, QStringLiteral("Cancel"), 0, 1000, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(0);
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&progress] { progress.cancel = true; });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
      const std::int64_t total = progress.total;
      // The bar shows per mille of the bytes: 250 done of 1000 shows 250. The bar stays where it
      // is until the work has set a total.
      if (total > 0) box.setValue(int(progress.done * 1000 / total));
    });
    box.show();
    tick.start(50);
    if (!thread->isFinished()) loop.exec();
  }
  // The worker is joined before `failure` is read, because the worker thread writes it.
  thread->wait();
  if (failure) std::rethrow_exception(failure);
}
