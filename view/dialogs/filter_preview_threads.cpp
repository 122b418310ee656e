/*
 * Runs the preview's two background jobs. TCreateSrcPGThread copies the picture into the preview's
 * pre-sized copy, and TCreateDestPGThread applies one filter to that copy, producing a new shared
 * picture. Both hook OnProgress so that a stop request aborts the work, and both emit nothing once
 * stopped.
 */
#include "view/dialogs/filter_preview_threads.h"

#include "engine/pixel_graphic.h"

TCreateSrcPGThread::TCreateSrcPGThread(TPixelGraphic* source, TPixelGraphic* target,
                                                       QObject* parent)
    : TStoppableThread(parent), fSource(source), fTarget(target) {}

void TCreateSrcPGThread::run() {
  // A stop request ends the resampling at its next progress report.
  fTarget->OnProgress = [this](TPixelGraphic*, int, int, bool& abort) { abort = Terminated(); };
  try {
    // An empty target, which Start leaves when the preview size is zero, is not copied into, but
    // Ready still follows.
    if (fSource && !fSource->Empty() && !fTarget->Empty()) fTarget->CopyFrom(*fSource);
  } catch (...) {
    // The preview shows what was copied; the filter passes still run.
  }
  fTarget->OnProgress = nullptr;
  if (!Terminated()) emit Ready();
}

TCreateDestPGThread::TCreateDestPGThread(quint64 runId, TPixelGraphic& source,
                                                 std::unique_ptr<TPGFilter> filter, QObject* parent)
    : TStoppableThread(parent), fRunId(runId), fSource(source), fFilter(std::move(filter)) {
  // Registered once per process, on first construction, so the shared result can travel through a
  // queued connection.
  static const int registered = qRegisterMetaType<TPixelGraphicPtr>("TPixelGraphicPtr");
  (void)registered;
}

void TCreateDestPGThread::run() {
  auto result = std::make_shared<TPixelGraphic>();
  result->OnProgress = [this](TPixelGraphic*, int, int, bool& abort) { abort = Terminated(); };
  try {
    result->ApplyFilter(*fFilter, fSource);
  } catch (...) {
    result.reset();
  }
  // The filter is freed on the worker, before anything is emitted.
  fFilter.reset();
  if (!result || Terminated()) return;  // a dropped pass posts nothing
  result->OnProgress = nullptr;
  emit ResultReady(fRunId, result);
}
