#include "view/dialogs/filter_preview.h"

#include "view/dialogs/filter_preview_threads.h"
#include "view/pg_image.h"

TFilterPreview::TFilterPreview(TPGImage& view, TFilterFactory factory, QObject* parent)
    : QObject(parent), fView(view), fFactory(std::move(factory)) {
  fTimer.setSingleShot(true);
  fTimer.setTimerType(Qt::PreciseTimer);
  fTimer.setInterval(kMergeDelayMs);
  connect(&fTimer, &QTimer::timeout, this, &TFilterPreview::StartRun);
}

TFilterPreview::~TFilterPreview() {
  fTimer.stop();
  // Both workers end before the copy they read or write goes.
  if (fSourceThread) fSourceThread->TerminateAndWait();
  if (fRun) fRun->TerminateAndWait();
  fRun.reset();
  fSourceThread.reset();
  fPreviewSource.reset();
}

void TFilterPreview::Start(TPixelGraphic* source) {
  const bool hasSource = source && !source->Empty();
  const int border = fView.BorderSize();
  fPreviewSize = hasSource ? PreviewSourceSize(source->Width(), source->Height(), fView.width() - 2 * border,
                                               fView.height() - 2 * border)
                           : TPreviewSize{};
  fPreviewSource = std::make_unique<TPixelGraphic>();
  if (fPreviewSize.width > 0 && fPreviewSize.height > 0)
    fPreviewSource->SetSize(fPreviewSize.width, fPreviewSize.height, cr24Bit);
  fSourceThread = std::make_unique<TCreateSrcPGThread>(hasSource ? source : nullptr, fPreviewSource.get());
  connect(fSourceThread.get(), &TCreateSrcPGThread::Ready, this, &TFilterPreview::SourceDone,
          Qt::QueuedConnection);
  fSourceThread->start();
}

void TFilterPreview::SourceDone() {
  fSourceReady = true;
  emit SourceIsReady();
  // The first pass needs no pause: there is no burst of changes to merge
  // (changes made meanwhile are in the values already).
  fTimer.stop();
  StartRun();
}

void TFilterPreview::Restart() {
  if (fRun) fRun->Terminate();
  ++fRunId;  // whatever the pass under way still delivers is stale now
  fTimer.start();
}

void TFilterPreview::StartRun() {
  if (!fSourceReady) return;
  // The previous pass was told to stop; it works on a few thousand pixels.
  if (fRun) fRun->TerminateAndWait();
  fRun.reset();
  std::unique_ptr<TPGFilter> filter = fFactory();
  if (!filter) return;
  fRun = std::make_unique<TCreateDestPGThread>(++fRunId, *fPreviewSource, std::move(filter));
  connect(fRun.get(), &TCreateDestPGThread::ResultReady, this, &TFilterPreview::RunDone, Qt::QueuedConnection);
  ++fRunCount;
  fRun->start();
}

void TFilterPreview::RunDone(quint64 runId, TPixelGraphicPtr result) {
  if (runId != fRunId || !result) return;  // superseded
  fView.AssignPixelGraphic(result.get());
  emit ResultShown(runId);
}
