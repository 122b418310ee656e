/*
 * Effect dialog with a slider: a 240 x 240 preview box shows the effect applied to a shrunk copy
 * of the editor's picture, and OK applies the effect to the full picture on a worker thread. The
 * preview keeps two buffers, an untouched reference and a working copy redrawn from it on every
 * slider move, so amounts never stack. On OK a TPictureJobThread runs MakeNewEffect with a copied
 * random generator. Its queued Finished, checked against fJobId, takes an undo snapshot, replaces
 * the editor's picture and closes the dialog.
 */
#include "view/dialogs/dlg_new_efx.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/effects/effects.h"
#include "engine/pixel_graphic.h"
#include "platform/hour_glass.h"
#include "view/dialogs/dlg_picture_job.h"
#include "platform/message_box.h"
#include "view/dialogs/dlg_buttons.h"
#include "view/dialogs/filter_dialog_rules.h"
#include "view/pg_image.h"

namespace {

constexpr int kMargin = 5;

// Paints the dialog's working copy at its place in the 240 x 240 box.
class TEffectPreviewBox : public QWidget {
 public:
  // Padded by kMargin on every side, so the area inside the padding is kPreviewBox square.
  explicit TEffectPreviewBox(TfrmNewEFX& dialog) : QWidget(&dialog), fDialog(dialog) {
    setFixedSize(TfrmNewEFX::kPreviewBox + 2 * kMargin, TfrmNewEFX::kPreviewBox + 2 * kMargin);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const TFastBMP& bmp = fDialog.WorkingCopy();
    if (bmp.Width() <= 0 || bmp.Height() <= 0) return;
    // The QImage only wraps the working copy's pixel memory, with its own row stride, for the
    // length of this paint.
    const QImage image(const_cast<TFastBMP&>(bmp).PixelMemory(), bmp.Width(), bmp.Height(), bmp.RowStride(),
                       QImage::Format_BGR888);
    // PreviewRect is in dialog coordinates; subtracting this widget's position gives the same spot
    // inside the box.
    QPainter(this).drawImage(fDialog.PreviewRect().topLeft() - pos(), image);
  }

 private:
  TfrmNewEFX& fDialog;
};

}  // namespace

void RunNewEffect(int effectNumber, const TFastBMP& reference, TFastBMP& work, int amount, TEffectRandom& random) {
  // Spray paint builds `work` from the reference itself; every other effect starts from a fresh
  // copy of the reference, so earlier slider positions leave no trace.
  if (effectNumber == TfrmNewEFX::efSprayPaint) {
    SprayPaint(reference, work, amount, random);
    return;
  }
  work = reference;
  switch (effectNumber) {
    case TfrmNewEFX::efMonoNoise:
      AddMonoNoise(work, amount, random);
      break;
    case TfrmNewEFX::efColorNoise:
      AddColorNoise(work, amount, random);
      break;
    case TfrmNewEFX::efMosaic:
      Mosaic(work, amount, amount);
      break;
    // An unknown effect number leaves `work` as a plain copy of the reference.
    default:
      break;
  }
}

std::unique_ptr<TPixelGraphic> MakeNewEffect(int effectNumber, const TPixelGraphic& source, int amount,
                                             TEffectRandom& random, const std::function<void(int percent)>& progress) {
  // A null progress callback is allowed.
  auto step = [&progress](int percent) {
    if (progress) progress(percent);
  };
  const TFastBMP reference(source);
  // Progress goes in three fixed steps: after the copy in, after the effect, and after the copy
  // out.
  step(33);
  TFastBMP work;
  RunNewEffect(effectNumber, reference, work, amount, random);
  step(67);
  auto result = std::make_unique<TPixelGraphic>();
  work.CopyTo(*result);
  step(100);
  return result;
}

QString TfrmNewEFX::UndoName(int effectNumber) {
  switch (effectNumber) {
    case efSprayPaint:
      return QStringLiteral("Spray Paint");
    case efMonoNoise:
      return QStringLiteral("Monochrome Noise");
    case efColorNoise:
      return QStringLiteral("Color Noise");
    case efMosaic:
      return QStringLiteral("Mosaic");
    default:
      // Unknown effect numbers get an empty name.
      return QString();
  }
}

TfrmNewEFX::TfrmNewEFX(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(1, 1, 1, 8);
  fPreviewBox = new TEffectPreviewBox(*this);
  main->addWidget(fPreviewBox, 0, Qt::AlignHCenter);
  fTrackBar1 = new QSlider(Qt::Horizontal, this);
  fTrackBar1->setRange(0, 100);
  fTrackBar1->setTickInterval(1);
  fTrackBar1->setTickPosition(QSlider::TicksBelow);
  connect(fTrackBar1, &QSlider::valueChanged, this, &TfrmNewEFX::TrackBarChanged);
  auto* sliderRow = new QHBoxLayout;
  sliderRow->setContentsMargins(kMargin, 0, kMargin, 0);
  sliderRow->addWidget(fTrackBar1);
  main->addLayout(sliderRow);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  fOK = AddOkCancelButtons(*this, *buttons).ok;
  buttons->addStretch();
  main->addLayout(buttons);
  const QSize hint = sizeHint();
  setFixedSize(std::max(252, hint.width()), std::max(321, hint.height()));
}

TfrmNewEFX::~TfrmNewEFX() = default;

QRect TfrmNewEFX::PreviewRect() const {
  const QPoint box = fPreviewBox->pos();
  // Centres the working copy in the box. Worked example: a 240 x 160 copy with the box at (x, y)
  // starts at (x + 5, y + 45), since (240 - 160) / 2 = 40 plus the 5 margin.
  return QRect(box.x() + (kPreviewBox - fWorking.Width()) / 2 + kMargin,
               box.y() + (kPreviewBox - fWorking.Height()) / 2 + kMargin, fWorking.Width(), fWorking.Height());
}

void TfrmNewEFX::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Rebuilt on every show, so each use previews the editor's current picture with the current
  // effect number.
  MakePreview();
}

void TfrmNewEFX::MakePreview() {
  THourGlass busy;
  // Both buffers are cleared first, so a missing or empty picture leaves an empty preview that
  // paints nothing.
  fReference = TFastBMP();
  fWorking = TFastBMP();
  TPixelGraphic* picture = fEditorView ? fEditorView->GetPixelGraphic() : nullptr;
  if (picture && !picture->Empty()) {
    const TPreviewSize size = FitToBox(picture->Width(), picture->Height(), kPreviewBox, kPreviewBox);
    TPixelGraphic preview;
    // Given the fitted size and 24 bits before CopyFrom fills it from the editor's picture.
    preview.SetSize(size.width, size.height, cr24Bit);
    preview.CopyFrom(*picture);
    fReference = TFastBMP(preview);
    // The slider may still stand where the last use left it.
    RunNewEffect(fEffectNumber, fReference, fWorking, fTrackBar1->value());
  }
  fPreviewBox->update();
}

void TfrmNewEFX::TrackBarChanged(int position) {
  // Without a reference there is no picture to preview.
  if (fReference.Width() <= 0) return;
  RunNewEffect(fEffectNumber, fReference, fWorking, position);
  fPreviewBox->update();
}

void TfrmNewEFX::accept() {
  // Repeated OK presses are ignored while a job runs; the button is also disabled below.
  if (fJob) return;  // already applying
  if (!fEditorView || fEditorView->IsEmpty()) {
    QDialog::accept();
    return;
  }
  // Copied now, so later changes to the slider or the effect number do not reach the job.
  const int effect = fEffectNumber, amount = fTrackBar1->value();
  // The worker draws the same numbers the GUI thread's generator would.
  auto job = [effect, amount, random = EffectRandom()](const TPixelGraphic& source,
                                                        const TPictureJobThread::TProgress& progress) mutable {
    return MakeNewEffect(effect, source, amount, random, progress);
  };
  // The editor's picture stays as it is while the worker reads it: the
  // dialog is modal.
  fJob = std::make_unique<TPictureJobThread>(++fJobId, *fEditorView->PeekPixelGraphic(), job);
  // Queued, so JobFinished runs on the dialog's thread.
  connect(fJob.get(), &TPictureJobThread::Finished, this, &TfrmNewEFX::JobFinished, Qt::QueuedConnection);
  fOK->setEnabled(false);
  fTrackBar1->setEnabled(false);
  setCursor(Qt::BusyCursor);
  fJob->start();
}

void TfrmNewEFX::JobFinished(quint64 jobId) {
  // StopJob bumps fJobId, so a Finished still queued from a stopped job is dropped.
  if (!fJob || jobId != fJobId) return;  // stopped meanwhile
  std::unique_ptr<TPixelGraphic> result = fJob->TakeResult();
  const QString failure = fJob->Failure();
  // Stops and resets the job before anything else and re-enables the controls; on failure the
  // dialog then stays open with its message.
  StopJob();
  if (!result) {
    ShowErrorMessage(failure, this);
    return;
  }
  // The snapshot is taken before the picture is replaced, so undo returns to the picture as it was
  // before the effect.
  if (TakeUndoSnapshot) TakeUndoSnapshot(UndoName(fEffectNumber));
  fEditorView->SetPixelGraphic(std::move(result));
  QDialog::accept();
}

void TfrmNewEFX::StopJob() {
  // Also works with no job: it still bumps the id and re-enables the controls.
  if (fJob) fJob->TerminateAndWait();
  fJob.reset();
  ++fJobId;
  fOK->setEnabled(true);
  fTrackBar1->setEnabled(true);
  unsetCursor();
}

void TfrmNewEFX::done(int result) {
  StopJob();
  // Frees both preview buffers; the next show rebuilds them.
  fReference = TFastBMP();
  fWorking = TFastBMP();
  QDialog::done(result);
}
