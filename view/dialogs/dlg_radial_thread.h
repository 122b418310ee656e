// The radial adjustment of a whole picture on a worker: progress in percent
// of the columns done and the end of the run come back by queued signals
// tagged with the run's id; a run told to stop ends at its next column.
#pragma once

#include <QString>
#include <memory>

#include "view/dialogs/dlg_stoppable_thread.h"

class TPixelGraphic;

struct TRadialCoefficients {
  double outer = -0.02, middle = 0, inner = 0, scaling = 1;
};

class TRadialAdjustThread : public TStoppableThread {
  Q_OBJECT
 public:
  // Works on `source` (owned, so the caller's picture may change meanwhile).
  TRadialAdjustThread(quint64 runId, std::unique_ptr<TPixelGraphic> source, const TRadialCoefficients& k,
                      QObject* parent = nullptr);
  ~TRadialAdjustThread() override { TerminateAndWait(); }

  quint64 RunId() const { return fRunId; }
  // The result once Finished arrived (null after a failure or a stop).
  std::unique_ptr<TPixelGraphic> TakeResult();
  // The failure's text, when the run failed.
  const QString& Failure() const { return fFailure; }

 signals:
  void Progress(quint64 runId, int percent);
  void Finished(quint64 runId);

 protected:
  void run() override;

 private:
  const quint64 fRunId;
  std::unique_ptr<TPixelGraphic> fSource;
  std::unique_ptr<TPixelGraphic> fResult;
  const TRadialCoefficients fK;
  QString fFailure;
};
