/*
 * Keeps the values and the filter in step. SetTrackValue clamps, and each setter skips an
 * unchanged value and otherwise reconfigures. Run brackets one modal form with a snapshot of the
 * values and, on Cancel, their restore.
 */
#include "view/dialogs/filter_dialog.h"

#include <algorithm>

#include "view/dialogs/filter_dialog_form.h"
#include "view/dialogs/filter_dialog_rules.h"

TFilterDialog::TFilterDialog(QWidget* owner, bool hasPreview)
    : QObject(owner), fOwner(owner), fHasPreview(hasPreview) {}

TFilterDialog::~TFilterDialog() = default;

QString TFilterDialog::FormatValue(int, int value) const { return SignedPercentText(value); }

std::unique_ptr<TPGFilter> TFilterDialog::NewConfiguredFilter() const {
  std::unique_ptr<TPGFilter> filter = CreateFilter();
  ConfigureFilter(*filter);
  return filter;
}

void TFilterDialog::CreateConfiguredFilter() { fFilter = NewConfiguredFilter(); }

// Does nothing before CreateConfiguredFilter has run, so values set during construction take
// effect only when the filter is created.
void TFilterDialog::Reconfigure() {
  if (fFilter) ConfigureFilter(*fFilter);
}

void TFilterDialog::SetTrackValue(int t, int value) {
  TTrackBarDesc& bar = Bar(t);
  // For example, 150 on a 10..100 bar stores 100.
  value = std::clamp(value, bar.minimum, bar.maximum);
  if (value == bar.value) return;
  bar.value = value;
  Reconfigure();
}

void TFilterDialog::SetCheckValue(bool value) {
  if (value == fCheckBox.value) return;
  fCheckBox.value = value;
  Reconfigure();
}

void TFilterDialog::SetSecondRadio(bool second) {
  // Skips only when both buttons already match, so a pair left with both unchecked is still set.
  if (fRadioPair.checked2 == second && fRadioPair.checked1 == !second) return;
  fRadioPair.checked1 = !second;
  fRadioPair.checked2 = second;
  Reconfigure();
}

void TFilterDialog::SaveValues() {
  for (int i = 0; i < 3; ++i) fSaved.bars[i] = fBars[i].value;
  fSaved.check = fCheckBox.value;
  fSaved.radio1 = fRadioPair.checked1;
  fSaved.radio2 = fRadioPair.checked2;
}

void TFilterDialog::RestoreValues() {
  for (int i = 0; i < 3; ++i) fBars[i].value = fSaved.bars[i];
  fCheckBox.value = fSaved.check;
  fRadioPair.checked1 = fSaved.radio1;
  fRadioPair.checked2 = fSaved.radio2;
}

void TFilterDialog::ControlsChanged() {
  Reconfigure();
  emit OnChange();
}

bool TFilterDialog::Run(TPixelGraphic* source) {
  SaveValues();
  LoadTexts();
  bool ok = false;
  {
    // Scoped so the form is gone before values are restored; non-preview dialogs always pass a
    // null picture.
    TFilterDialogForm form(*this, fHasPreview ? source : nullptr, fOwner);
    ok = form.exec() == QDialog::Accepted;
  }
  if (!ok) {
    RestoreValues();
    // RestoreValues does not reconfigure, so the filter is brought back here.
    Reconfigure();
  }
  return ok;
}
