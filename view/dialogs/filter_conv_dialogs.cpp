/*
 * Drives the five convolution dialogs from one TKind row each. The constructor builds both track
 * bars and the optional radio pair from the row. ConfigureFilter picks the TConvFilter setup call
 * from the row's setup kind, passing track bar 1 divided by 100 (75 becomes 0.75) and track bar 2
 * as percent.
 */
#include "view/dialogs/filter_conv_dialogs.h"

#include <cmath>

#include "view/dialogs/filter_dialog_rules.h"
#include "view/view_layout.h"

TConvFilterDialog::TConvFilterDialog(QWidget* owner, const TKind& kind)
    : TFilterDialog(owner, false), fKind(kind), fShape(kind.shape) {
  Bar(1).Init(kind.min1, kind.max1, kind.frequency1, kind.value1, kind.captionWidth);
  Bar(2).Init(kind.min2, kind.max2, kind.frequency2, kind.value2, kind.captionWidth);
  fRadioPair.present = kind.backgroundRadios;
  // The first radio starts checked only when the pair exists, so the contour dialog opens with
  // BlackBk false.
  fRadioPair.checked1 = kind.backgroundRadios;
  LoadTexts();
  // Called last, once both bars hold their defaults, so the first filter is configured from them.
  CreateConfiguredFilter();
}

void TConvFilterDialog::LoadTexts() {
  fTitle = EngineText(fKind.title);
  Bar(1).caption = EngineText(fKind.caption1);
  Bar(1).leftText = HundredthsText(fKind.min1);
  Bar(1).rightText = HundredthsText(fKind.max1);
  Bar(2).caption = EngineText(73);
  Bar(2).leftText = PercentText(fKind.min2);
  Bar(2).rightText = PercentText(fKind.max2);
  if (fRadioPair.present) {
    fRadioPair.caption1 = EngineText(80);
    fRadioPair.caption2 = EngineText(81);
  }
}

void TConvFilterDialog::SetDistributionShape(TDistributionShape shape) {
  if (shape == fShape) return;
  fShape = shape;
  Reconfigure();
}

void TConvFilterDialog::SetUseDistance(bool v) {
  if (v == fUseDistance) return;
  fUseDistance = v;
  Reconfigure();
}

void TConvFilterDialog::SetStdDeviation(Extended x) {
  // Not a number counts as the smallest setting.
  const Extended hundredths = std::isnan(x) ? Bar(1).minimum : x * 100;
  // Clamped to the bar before rounding: 2.0 on a 40..130 bar becomes 130, that is 1.30.
  const Extended limited = std::fmax(std::fmin(hundredths, Bar(1).maximum), Bar(1).minimum);
  // Rounds half to even: 0.625 gives 62.5 hundredths, stored as 62.
  SetTrackValue(1, static_cast<int>(RoundHalfEven(limited)));
}

QString TConvFilterDialog::FormatValue(int t, int value) const {
  return t == 1 ? HundredthsText(value) : PercentText(value);
}

std::unique_ptr<TPGFilter> TConvFilterDialog::CreateFilter() const { return std::make_unique<TConvFilter>(); }

void TConvFilterDialog::ConfigureFilter(TPGFilter& filter) const {
  auto& conv = static_cast<TConvFilter&>(filter);
  const Extended value1 = TrackValue(1) / 100.0L;
  const Extended percent = TrackValue(2);
  switch (fKind.setup) {
    case TSetup::Sharpen:
      conv.SetupSharpen(fShape, fUseDistance, value1, percent);
      break;
    case TSetup::Detail:
      conv.SetupDetail(fShape, fUseDistance, value1, percent);
      break;
    case TSetup::Smooth:
      conv.SetupSmooth(fShape, fUseDistance, value1, percent);
      break;
    case TSetup::Blur:
      // Blur ignores the shape and distance settings.
      conv.SetupBlur(value1, percent);
      break;
    case TSetup::Contour:
      // Only the contour row has the radio pair; the last argument is true while the first radio
      // is checked.
      conv.SetupContour(fShape, fUseDistance, value1, percent, !fRadioPair.checked2);
      break;
  }
}

// Standard deviation 0.40 .. 1.30, strength 10 .. 100 %.
TSharpenFilterDialog::TSharpenFilterDialog(QWidget* owner)
    : TConvFilterDialog(owner, {TSetup::Sharpen, 74, 72, 40, 130, 10, 75, 75, 10, 100, 10, 50, dsGaussian, false}) {}

TDetailFilterDialog::TDetailFilterDialog(QWidget* owner)
    : TConvFilterDialog(owner, {TSetup::Detail, 75, 72, 40, 130, 10, 75, 75, 10, 100, 10, 75, dsGaussian, false}) {}

// Smooth starts both bars at their maximum, 1.30 and 100 %.
TSmoothFilterDialog::TSmoothFilterDialog(QWidget* owner)
    : TConvFilterDialog(owner, {TSetup::Smooth, 76, 72, 40, 130, 10, 130, 75, 10, 100, 10, 100, dsGaussian, false}) {}

// Radius 0.50 .. 5.00.
TBlurFilterDialog::TBlurFilterDialog(QWidget* owner)
    : TConvFilterDialog(owner, {TSetup::Blur, 78, 77, 50, 500, 50, 250, 50, 10, 100, 10, 100, dsGaussian, false}) {}

// Strength 100 .. 1000 %; white background by default.
TContourFilterDialog::TContourFilterDialog(QWidget* owner)
    : TConvFilterDialog(owner, {TSetup::Contour, 79, 72, 40, 130, 10, 100, 75, 100, 1000, 100, 100, dsRect, true}) {}
