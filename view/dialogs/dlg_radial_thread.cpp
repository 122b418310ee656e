/*
 * Adjusts the owned copy of the picture on the worker. The progress callback throws to stop and
 * emits only changed percents, and TakeResult waits for the body to end before handing the result
 * over.
 */
#include "view/dialogs/dlg_radial_thread.h"

#include "engine/effects/effects.h"
#include "engine/pixel_graphic.h"

namespace {
// Thrown from the progress report to leave the adjustment early.
struct TStopped {};
}  // namespace

TRadialAdjustThread::TRadialAdjustThread(quint64 runId, std::unique_ptr<TPixelGraphic> source,
                                         const TRadialCoefficients& k, QObject* parent)
    : TStoppableThread(parent), fRunId(runId), fSource(std::move(source)), fK(k) {}

std::unique_ptr<TPixelGraphic> TRadialAdjustThread::TakeResult() {
  wait();  // Finished is sent as the body ends
  return std::move(fResult);
}

void TRadialAdjustThread::run() {
  // Built locally, so fResult stays null unless the adjustment returns.
  auto result = std::make_unique<TPixelGraphic>();
  int lastPercent = -1;
  try {
    ApplyRadialAdjustment(*fSource, *result, fK.outer, fK.middle, fK.inner, fK.scaling, [&](int percent) {
      if (Terminated()) throw TStopped();
      if (percent != lastPercent) emit Progress(fRunId, lastPercent = percent);
    });
    fResult = std::move(result);
  } catch (const TStopped&) {
    return;
  } catch (const std::exception& e) {
    fFailure = QString::fromStdString(e.what());
  }
  // Freed before Finished is sent. A failure still sends Finished, with a null result.
  fSource.reset();
  if (!Terminated()) emit Finished(fRunId);
}
