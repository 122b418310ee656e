// The view layer's worker threads; TCreatePaintPGThread builds a view's
// display copy in the background.
#pragma once

#include <QMetaType>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/pixel_graphic.h"

using TPixelGraphicPtr = std::shared_ptr<TPixelGraphic>;
Q_DECLARE_METATYPE(TPixelGraphicPtr)

// Progress goes out at most once per percent and per 50 ms bucket of the clock.
class TProgressThrottle {
 public:
  void Reset(std::int64_t nowMs);
  // True when a report for step of max (percent then in `percent`) is due.
  bool Accept(int step, int max, std::int64_t nowMs, int& percent);

 private:
  int fLastPercent = 0;
  std::int64_t fLastTick = 0;
};

// A worker thread owned by one widget. Everything it reports carries its run
// id, so the owner can drop what a superseded run still had in flight; it is
// stopped by an atomic flag that its body polls at every progress report.
class TViewWorkerThread : public QThread {
  Q_OBJECT
 public:
  explicit TViewWorkerThread(std::uint64_t runId, QObject* parent = nullptr);

  std::uint64_t RunId() const { return fRunId; }
  bool Idle = true;      // the body does nothing (placeholder)
  bool Threaded = false; // report progress by queued signals
  int StepNumber = 1;

  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  // Terminates and waits for the body to end. Subclasses call it in their
  // destructors, before their own members go.
  void TerminateAndWait();

  // The thread body; run directly when not threaded. Never throws.
  virtual void Build() = 0;
  // Progress of the current step, passed on (when threaded) at most once per
  // percent and 50 ms; `abort` answers whether the run was terminated.
  void ReportProgress(int step, int max, bool& abort);

 signals:
  void ProgressReport(quint64 runId, int step, int percent);

 protected:
  void run() override;
  // The start of a body: step 1, progress measured from now.
  void StartProgress();

 private:
  const std::uint64_t fRunId;
  std::atomic<bool> fTerminated{false};
  TProgressThrottle fThrottle;
};

class TCreatePaintPGThread : public TViewWorkerThread {
  Q_OBJECT
 public:
  explicit TCreatePaintPGThread(std::uint64_t runId, QObject* parent = nullptr);
  ~TCreatePaintPGThread() override;

  bool StretchFirst = false;
  bool OptimizePalette = false;
  const TPixelGraphic* Source = nullptr;
  std::unique_ptr<TPixelGraphic> Copy;
  std::unique_ptr<TPixelGraphic> OwnedIntermediate;  // when not the source
  std::function<void(TPixelGraphicPtr)> DoneHandler;  // delivery when not threaded

  // The intermediate the copy is converted from.
  const TPixelGraphic& Intermediate() const { return OwnedIntermediate ? *OwnedIntermediate : *Source; }

  // A failed build delivers nothing.
  void Build() override;

 signals:
  void CopyReady(quint64 runId, TPixelGraphicPtr copy);
};
