/*
 * Throttles progress and runs the worker bodies. run calls Build only when Idle is off.
 * TCreatePaintPGThread::Build hooks both graphics' OnProgress to ReportProgress, optionally copies
 * the source into the intermediate, fills the copy, and then hands the finished copy over by
 * signal or by handler. Termination is noticed through the abort answer and the stopped callback.
 */
#include "view/paint_thread.h"

#include <chrono>

#include "view/paint_copy.h"

namespace {

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void TProgressThrottle::Reset(std::int64_t nowMs) {
  fLastPercent = 0;
  fLastTick = nowMs;
}

bool TProgressThrottle::Accept(int step, int max, std::int64_t nowMs, int& percent) {
  // Example: step 30 of 200 gives 15%. A max of 0 counts as 100%. The product is computed in 64
  // bits.
  percent = max == 0 ? 100 : static_cast<int>(std::int64_t(step) * 100 / max);
  // A report is skipped when the percent is unchanged or the clock is still in the same 50 ms
  // bucket: 120 ms and 149 ms both fall in bucket 2.
  if (percent == fLastPercent || nowMs / 50 == fLastTick / 50) return false;
  fLastPercent = percent;
  fLastTick = nowMs;
  return true;
}

TViewWorkerThread::TViewWorkerThread(std::uint64_t runId, QObject* parent) : QThread(parent), fRunId(runId) {
  // The function-local static registers the type once per process, however many threads are
  // constructed.
  static const int registered = qRegisterMetaType<TPixelGraphicPtr>("TPixelGraphicPtr");
  (void)registered;
}

void TViewWorkerThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TViewWorkerThread::run() {
  if (!Idle) Build();
}

void TViewWorkerThread::StartProgress() {
  fThrottle.Reset(NowMs());
  StepNumber = 1;
}

void TViewWorkerThread::ReportProgress(int step, int max, bool& abort) {
  int percent = 0;
  if (fThrottle.Accept(step, max, NowMs(), percent) && Threaded) emit ProgressReport(RunId(), StepNumber, percent);
  abort = Terminated();
}

TCreatePaintPGThread::TCreatePaintPGThread(std::uint64_t runId, QObject* parent) : TViewWorkerThread(runId, parent) {}

TCreatePaintPGThread::~TCreatePaintPGThread() { TerminateAndWait(); }

void TCreatePaintPGThread::Build() {
  StartProgress();
  const TPGProgressEvent report = [this](TPixelGraphic*, int step, int max, bool& abort) {
    ReportProgress(step, max, abort);
  };
  if (Copy) Copy->OnProgress = report;
  if (OwnedIntermediate) OwnedIntermediate->OnProgress = report;
  try {
    if (!Terminated() && StretchFirst && OwnedIntermediate) {
      OwnedIntermediate->CopyFrom(const_cast<TPixelGraphic&>(*Source));
      ++StepNumber;
    }
    // Each completed step of the fill advances StepNumber, which the next progress reports carry.
    FillDisplayCopy(*Copy, const_cast<TPixelGraphic&>(Intermediate()), OptimizePalette,
                    [this] { return Terminated(); }, [this] { ++StepNumber; });
  } catch (...) {
    // Any exception drops the copy, so the run delivers nothing.
    Copy.reset();
  }
  if (Copy) Copy->OnProgress = nullptr;  // the copy outlives this thread
  if (Terminated() || !Copy) {
    Copy.reset();
  } else {
    // Ownership passes to a shared pointer before delivery, and Copy is left empty.
    TPixelGraphicPtr done(Copy.release());
    if (Threaded)
      emit CopyReady(RunId(), done);
    else if (DoneHandler)
      DoneHandler(done);
  }
  // The intermediate is freed on every outcome.
  OwnedIntermediate.reset();
}
