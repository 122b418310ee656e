#include "view/paint_thread.h"

#include <chrono>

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
  percent = max == 0 ? 100 : static_cast<int>(std::int64_t(step) * 100 / max);
  if (percent == fLastPercent || nowMs / 50 == fLastTick / 50) return false;
  fLastPercent = percent;
  fLastTick = nowMs;
  return true;
}

TCreatePaintPGThread::TCreatePaintPGThread(std::uint64_t runId, QObject* parent) : QThread(parent), fRunId(runId) {
  static const int registered = qRegisterMetaType<TPixelGraphicPtr>("TPixelGraphicPtr");
  (void)registered;
}

TCreatePaintPGThread::~TCreatePaintPGThread() { TerminateAndWait(); }

void TCreatePaintPGThread::TerminateAndWait() {
  Terminate();
  wait();
}

void TCreatePaintPGThread::run() {
  if (!Idle) Build();
}

void TCreatePaintPGThread::ReportProgress(int step, int max, bool& abort) {
  int percent = 0;
  if (fThrottle.Accept(step, max, NowMs(), percent) && Threaded)
    emit ProgressReport(fRunId, StepNumber, percent);
  abort = Terminated();
}

void TCreatePaintPGThread::ConvertByTable(TPixelGraphic& copy, const TPixelGraphic& from) {
  const bool fast = copy.FastColorMatch();
  copy.SetFastColorMatch(false);
  std::uint8_t table[256] = {};
  for (int i = 0; i < from.PaletteCount() && i < 256; ++i)
    table[i] = static_cast<std::uint8_t>(copy.ColorToIndex(from.PaletteEntries(i)));
  copy.SetFastColorMatch(fast);
  const int w = copy.Width(), h = copy.Height();
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* src = from.ScanLine(y);
    std::uint8_t* dst = copy.ScanLine(y);
    for (int x = 0; x < w; ++x) dst[x] = table[src[x]];
    bool abort = false;
    ReportProgress(y + 1, h, abort);
    if (abort) break;
  }
}

void TCreatePaintPGThread::Build() {
  fThrottle.Reset(NowMs());
  StepNumber = 1;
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
    const TPixelGraphic& from = Intermediate();
    if (!Terminated() && OptimizePalette) {
      CreateOptimizedPalette(*Copy, const_cast<TPixelGraphic&>(from), 252, true);
      ++StepNumber;
    }
    if (!Terminated()) {
      if (OptimizePalette && from.ColorResolution() == cr8Bit && from.Width() == Copy->Width() &&
          from.Height() == Copy->Height())
        ConvertByTable(*Copy, from);
      else
        Copy->CopyFrom(const_cast<TPixelGraphic&>(from));
      ++StepNumber;
    }
  } catch (...) {
    Copy.reset();
  }
  if (Copy) Copy->OnProgress = nullptr;  // the copy outlives this thread
  if (Terminated() || !Copy) {
    Copy.reset();
  } else {
    TPixelGraphicPtr done(Copy.release());
    if (Threaded)
      emit CopyReady(fRunId, done);
    else if (DoneHandler)
      DoneHandler(done);
  }
  OwnedIntermediate.reset();
}
