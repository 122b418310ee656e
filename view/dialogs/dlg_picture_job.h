// A long piece of work on a picture, done off the GUI thread: the job reads
// the picture and makes a new one. Progress (percent) and the end of the job
// come back by queued signals tagged with the job's id. A job told to stop
// ends at its next progress report and reports nothing more.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "view/dialogs/dlg_stoppable_thread.h"

class TPixelGraphic;

class TPictureJobThread : public TStoppableThread {
  Q_OBJECT
 public:
  using TProgress = std::function<void(int percent)>;
  using TJob = std::function<std::unique_ptr<TPixelGraphic>(const TPixelGraphic& source, const TProgress& progress)>;

  // `source` is not owned: the caller leaves it unchanged until the job has
  // finished or was stopped and waited for.
  TPictureJobThread(quint64 jobId, const TPixelGraphic& source, TJob job, QObject* parent = nullptr);
  ~TPictureJobThread() override { TerminateAndWait(); }

  quint64 JobId() const { return fJobId; }
  // The result once Finished arrived (null after a failure).
  std::unique_ptr<TPixelGraphic> TakeResult();
  // The failure's text, when the job failed.
  const QString& Failure() const { return fFailure; }

 signals:
  void Progress(quint64 jobId, int percent);
  void Finished(quint64 jobId);

 protected:
  void run() override;

 private:
  const quint64 fJobId;
  const TPixelGraphic& fSource;
  TJob fJob;
  std::unique_ptr<TPixelGraphic> fResult;
  QString fFailure;
};
