/*
 * Makes one preview on the worker thread. Build looks up the file's information and emits it,
 * loads the picture with progress reports, and shrinks it to the preview box. For displays of 8
 * bits or fewer it also converts the picture to the display's colours before emitting it. Each
 * emit carries the run id, and Terminated is checked after each long step so a superseded run ends
 * without delivering.
 */
#include "view/dialogs/preview_thread.h"

#include "view/paint_copy.h"

TCreateOpenSaveDialogPaintPGThread::TCreateOpenSaveDialogPaintPGThread(std::uint64_t runId, QObject* parent)
    : TViewWorkerThread(runId, parent) {
  // The static registers the type once, which lets TPreviewFileInfo travel over the queued
  // connections.
  static const int registered = qRegisterMetaType<TPreviewFileInfo>("TPreviewFileInfo");
  (void)registered;
}

TCreateOpenSaveDialogPaintPGThread::~TCreateOpenSaveDialogPaintPGThread() { TerminateAndWait(); }

void TCreateOpenSaveDialogPaintPGThread::Build() {
  StartProgress();
  TPreviewFileInfo info;
  // The engine opens regular files only: a FIFO or device is an unknown file.
  info.valid = GetFileInfoByName(FileName, 0, info.info, info.formatName);
  // A run stopped during the information lookup emits nothing.
  if (Terminated()) return;
  // Invalid information is still emitted, which leaves the information pane empty, and then the
  // run ends.
  emit InfoReady(RunId(), info);
  if (!info.valid) return;

  // Every graphic in the chain reports through this one callback, which passes the step, the
  // maximum and the abort flag on to ReportProgress.
  const TPGProgressEvent report = [this](TPixelGraphic*, int step, int max, bool& abort) {
    ReportProgress(step, max, abort);
  };
  try {
    auto image = std::make_unique<TPixelGraphic>();
    image->ReadWarningAction = pgwaIgnore;
    image->FastLoad = true;
    image->OnProgress = report;
    image->LoadFromFile(FileName);
    if (Terminated() || image->Empty()) return;

    const QSize fit = PreviewFitSize(QSize(image->Width(), image->Height()), QSize(BoxWidth, BoxHeight));
    if (fit != QSize(image->Width(), image->Height())) {
      // StepNumber is raised once for the fitting stage and once for the display copy.
      ++StepNumber;
      auto fitted = std::make_unique<TPixelGraphic>();
      // The fitted copy is 24-bit whatever the depth of the source.
      fitted->SetSize(fit.width(), fit.height(), cr24Bit);
      fitted->StretchMode = StretchMode;
      fitted->OnProgress = report;
      fitted->CopyFrom(*image);
      image = std::move(fitted);
      if (Terminated()) return;
    }

    if (ScreenDepth <= 8) {
      // The display shows fewer colours: a copy in its colours, as the view makes them.
      ++StepNumber;
      TPaintCopyPlanInput in;
      in.screenDepth = ScreenDepth;
      in.sourceBits = image->BitCount();
      in.imageWidth = image->Width();
      in.imageHeight = image->Height();
      in.palette8BitSys24BitGraphic = Palette8BitSys24BitGraphic;
      in.palette8BitSys8BitGraphic = Palette8BitSys8BitGraphic;
      const TPaintCopyPlan plan = PlanPaintCopy(in);
      std::unique_ptr<TPixelGraphic> copy = NewDisplayCopy(plan, *image);
      copy->OnProgress = report;
      FillDisplayCopy(*copy, *image, plan.optimizePalette, [this] { return Terminated(); }, [] {});
      image = std::move(copy);
    }
    if (Terminated()) return;
    image->OnProgress = nullptr;  // the preview outlives this thread
    // release hands the picture over to the TPixelGraphicPtr that is sent to the dialog.
    emit PreviewReady(RunId(), TPixelGraphicPtr(image.release()));
  } catch (...) {
    // An unreadable file leaves the preview empty.
  }
}
