// TCreatePaintPGThread: builds a view's display copy in the background.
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

class TCreatePaintPGThread : public QThread {
  Q_OBJECT
 public:
  // `runId` tags everything the build reports, so the view can drop what a
  // superseded build still had in flight.
  explicit TCreatePaintPGThread(std::uint64_t runId, QObject* parent = nullptr);
  ~TCreatePaintPGThread() override;

  std::uint64_t RunId() const { return fRunId; }
  bool Idle = true;      // the body does nothing (placeholder)
  bool Threaded = false; // report by queued signals; else deliver through DoneHandler
  bool StretchFirst = false;
  bool OptimizePalette = false;
  const TPixelGraphic* Source = nullptr;
  std::unique_ptr<TPixelGraphic> Copy;
  std::unique_ptr<TPixelGraphic> OwnedIntermediate;  // when not the source
  int StepNumber = 1;
  std::function<void(TPixelGraphicPtr)> DoneHandler;

  // The intermediate the copy is converted from.
  const TPixelGraphic& Intermediate() const { return OwnedIntermediate ? *OwnedIntermediate : *Source; }

  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }
  // Terminates and waits for the body to end.
  void TerminateAndWait();

  // The thread body; run directly when not threaded. Never throws: a failed
  // build delivers nothing.
  void Build();
  void ReportProgress(int step, int max, bool& abort);

 signals:
  void CopyReady(quint64 runId, TPixelGraphicPtr copy);
  void ProgressReport(quint64 runId, int step, int percent);

 protected:
  void run() override;

 private:
  const std::uint64_t fRunId;
  std::atomic<bool> fTerminated{false};
  TProgressThrottle fThrottle;
};
