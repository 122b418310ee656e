/*
 * Builds the red-eye dialog and keeps its preview in step with the slider. The slider's position
 * becomes three colour limits, and each change redraws a fresh copy of the region with those
 * limits. OK copies the previewed picture into the editor's picture at the stored corner. The
 * region image must be filled before the dialog is shown, because showing it draws the first
 * preview.
 */
#include "view/dialogs/dlg_red_eye.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/effects/effects.h"
#include "engine/pixel_graphic.h"
#include "view/dialogs/dlg_buttons.h"
#include "view/pg_image.h"

TfrmRedEyeReduction::TfrmRedEyeReduction(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      fRegionImage(std::make_unique<TPixelGraphic>()) {
  setWindowTitle(QStringLiteral("Red Eye Reduction"));
  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(8, 8, 8, 8);

  fPGRedEye = new TPGImage(this);
  fPGRedEye->setFixedSize(121, 100);
  fPGRedEye->SetCenter(true);
  fPGRedEye->SetStretch(sAlwaysKAR);
  fPGRedEye->SetReadWarningAction(pgwaIgnore);
  fPGRedEye->SetSaveColorResWarningAction(pgwaIgnore);
  main->addWidget(fPGRedEye, 0, Qt::AlignHCenter);

  main->addWidget(new QLabel(QStringLiteral("Red Eye Reduction Amount"), this));
  fAmount = new QSlider(Qt::Horizontal, this);
  fAmount->setRange(-50, 80);
  fAmount->setTickInterval(5);
  fAmount->setPageStep(5);
  fAmount->setTickPosition(QSlider::TicksBelow);
  fAmount->setValue(0);
  connect(fAmount, &QSlider::valueChanged, this, &TfrmRedEyeReduction::AmountChanged);
  main->addWidget(fAmount);
  auto* ends = new QHBoxLayout;
  ends->addWidget(new QLabel(QStringLiteral("Min"), this));
  ends->addStretch();
  ends->addWidget(new QLabel(QStringLiteral("Max"), this));
  main->addLayout(ends);

  auto* buttons = new QHBoxLayout;
  AddOkCancelButtons(*this, *buttons);
  main->addLayout(buttons);
  const QSize hint = sizeHint();
  // The dialog is at least 182 x 224, and larger if the layouts ask for more.
  setFixedSize(std::max(182, hint.width()), std::max(224, hint.height()));
}

TfrmRedEyeReduction::~TfrmRedEyeReduction() = default;

void TfrmRedEyeReduction::SetWriteBack(TPGImage* editorView, int left, int top) {
  fEditorView = editorView;
  fLeft = left;
  fTop = top;
}

void TfrmRedEyeReduction::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The first preview uses the limits as they stand, which are 100 each until the slider moves.
  ApplyRedEye();
}

void TfrmRedEyeReduction::AmountChanged(int position) {
  const TRedEyeLimits limits = RedEyeLimits(position);
  fRedLimit = limits.red;
  fGreenLimit = limits.green;
  fBlueLimit = limits.blue;
  ApplyRedEye();
}

void TfrmRedEyeReduction::ApplyRedEye() {
  // A fresh copy each time, so effects never pile up: moving the slider back to a weaker setting
  // shows the weaker result, not both.
  auto shown = std::make_unique<TPixelGraphic>();
  shown->Assign(fRegionImage.get());
  ::ApplyRedEye(*shown, TRedEyeLimits{fRedLimit, fGreenLimit, fBlueLimit});
  fPGRedEye->SetPixelGraphic(std::move(shown));
}

void TfrmRedEyeReduction::accept() {
  // The preview picture is the result, so OK writes back exactly what was shown. Nothing is
  // written without an editor view or with an empty preview.
  TPixelGraphic* result = fPGRedEye->GetPixelGraphic();
  TPixelGraphic* target = fEditorView ? fEditorView->GetPixelGraphic() : nullptr;
  // The picture's change notification refreshes the editor's view.
  if (result && target && !result->Empty())
    target->CopyRect(fLeft, fTop, *result, 0, 0, result->Width(), result->Height());
  QDialog::accept();
}
