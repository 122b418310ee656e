/*
 * Runs the job on the worker and turns its outcome into signals: progress reports become Progress
 * signals, a stop request becomes an early exit with no Finished, and the result or failure text
 * is kept for TakeResult and Failure after Finished.
 */
#include "view/dialogs/dlg_picture_job.h"

#include "engine/pixel_graphic.h"

namespace {
// Thrown from the progress report to leave the job early.
struct TStopped {};
}  // namespace

TPictureJobThread::TPictureJobThread(quint64 jobId, const TPixelGraphic& source, TJob job, QObject* parent)
    : TStoppableThread(parent), fJobId(jobId), fSource(source), fJob(std::move(job)) {}

std::unique_ptr<TPixelGraphic> TPictureJobThread::TakeResult() {
  wait();  // Finished is sent as the body ends
  return std::move(fResult);
}

void TPictureJobThread::run() {
  int lastPercent = -1;
  const TProgress progress = [&](int percent) {
    if (Terminated()) throw TStopped();
    // Only changed percents are sent: reports of 5, 5, 7 emit 5 and then 7.
    if (percent != lastPercent) emit Progress(fJobId, lastPercent = percent);
  };
  try {
    fResult = fJob(fSource, progress);
  } catch (const TStopped&) {
    return;
  } catch (const std::exception& e) {
    fFailure = QString::fromStdString(e.what());
  } catch (...) {
    fFailure = QStringLiteral("The picture could not be processed");
  }
  if (!Terminated()) emit Finished(fJobId);
}
