/*
 * Defines the point-filter dialogs on top of TPreviewFilterDialog. Each constructor sets up its
 * track bar, radio pair or check box descriptions, loads its texts from engine messages and then
 * creates its configured filter. FormatValue gives the label texts, CreateFilter makes a fresh
 * filter, and ConfigureFilter copies the current values into it. The five three-table dialogs
 * share one class and differ only by a TKind of message numbers, a hue flag and a filter factory.
 */
#include "view/dialogs/filter_point_dialogs.h"

#include "engine/filters/filter_tables.h"
#include "engine/filters/point_filters.h"
#include "view/dialogs/filter_dialog_rules.h"

namespace {

// Instantiated per filter type to give a plain function pointer, which is what TKind::createFilter
// stores.
template <class F>
std::unique_ptr<TPGFilter> NewFilter() {
  return std::make_unique<F>();
}

// A -100..100 percent bar, ticks every 10, the mark at 0.
void PercentBar(TTrackBarDesc& bar, int captionWidth) { bar.Init(-100, 100, 10, 0, captionWidth); }

void PercentEndTexts(TTrackBarDesc& bar) {
  bar.leftText = SignedPercentText(-100);
  bar.middleText = SignedPercentText(0);
  bar.rightText = SignedPercentText(100);
}

}  // namespace

// ---------------------------------------------------------- three-table filters

TXXXFilterDialog::TXXXFilterDialog(QWidget* owner, const TKind& kind) : TPreviewFilterDialog(owner), fKind(kind) {
  // Every bar starts as a percent bar with caption width 14. A hue bar 1 is then redone as
  // -180..180 with ticks every 15 and the mark at 0.
  for (int t = 1; t <= 3; ++t) PercentBar(Bar(t), 14);
  if (fKind.hueBar) Bar(1).Init(-180, 180, 15, 0, 14);
  // The filter is created only after the bars hold their ranges, values and texts.
  LoadTexts();
  CreateConfiguredFilter();
}

void TXXXFilterDialog::LoadTexts() {
  fTitle = EngineText(fKind.title);
  for (int t = 1; t <= 3; ++t) {
    Bar(t).caption = EngineText(fKind.captions[t - 1]);
    PercentEndTexts(Bar(t));
  }
  if (fKind.hueBar) {
    Bar(1).leftText = SignedDegreeText(-180);
    Bar(1).middleText = SignedDegreeText(0);
    Bar(1).rightText = SignedDegreeText(180);
  }
}

QString TXXXFilterDialog::FormatValue(int t, int value) const {
  // Only bar 1 of a hue dialog shows degrees; bars 2 and 3 always show percent.
  return t == 1 && fKind.hueBar ? SignedDegreeText(value) : SignedPercentText(value);
}

void TXXXFilterDialog::SetValue(int t, int value) {
  // Hue settings pass through WrapHueSetting before being stored; other bars are stored as given.
  SetTrackValue(t, t == 1 && fKind.hueBar ? WrapHueSetting(value) : value);
}

void TXXXFilterDialog::ConfigureFilter(TPGFilter& filter) const {
  // The cast relies on the filter coming from this dialog's CreateFilter, that is from
  // fKind.createFilter.
  auto& tables = static_cast<TXXXFilter&>(filter);
  // Hue dialogs take the hue tables and the others the percent tables, each from the three bar
  // values in order.
  if (fKind.hueBar)
    ConfigureHueTables(tables, TrackValue(1), TrackValue(2), TrackValue(3));
  else
    ConfigurePercentTables(tables, TrackValue(1), TrackValue(2), TrackValue(3));
}

TRGBFilterDialog::TRGBFilterDialog(QWidget* owner)
    : TXXXFilterDialog(owner, {44, {45, 46, 47}, false, NewFilter<TRGBFilter>}) {}

TCMYFilterDialog::TCMYFilterDialog(QWidget* owner)
    : TXXXFilterDialog(owner, {48, {49, 50, 51}, false, NewFilter<TCMYFilter>}) {}

TYCbCrFilterDialog::TYCbCrFilterDialog(QWidget* owner)
    : TXXXFilterDialog(owner, {52, {53, 54, 55}, false, NewFilter<TYCbCrFilter>}) {}

THLSFilterDialog::THLSFilterDialog(QWidget* owner)
    : TXXXFilterDialog(owner, {56, {57, 58, 59}, true, NewFilter<THLSFilter>}) {}

// HSV reuses the HLS message numbers 57 and 59, with 59 under bar 2 here instead of bar 3.
THSVFilterDialog::THSVFilterDialog(QWidget* owner)
    : TXXXFilterDialog(owner, {60, {57, 59, 61}, true, NewFilter<THSVFilter>}) {}

// ------------------------------------------------- brightness, contrast, gamma

TBCGFilterDialog::TBCGFilterDialog(QWidget* owner) : TPreviewFilterDialog(owner) {
  for (int t = 1; t <= 3; ++t) PercentBar(Bar(t), 55);
  // Ticks every 100 on -100..100 give marks only at -100, 0 and 100, the positions whose
  // FactorText forms the end texts.
  Bar(2).frequency = Bar(3).frequency = 100;
  fRadioPair.present = true;
  // The first radio starts checked, so UseY, which reads the second, starts false.
  fRadioPair.checked1 = true;
  LoadTexts();
  CreateConfiguredFilter();
}

void TBCGFilterDialog::LoadTexts() {
  fTitle = EngineText(69);
  Bar(1).caption = EngineText(66);
  Bar(2).caption = EngineText(67);
  Bar(3).caption = EngineText(63);
  PercentEndTexts(Bar(1));
  for (int t = 2; t <= 3; ++t) {
    Bar(t).leftText = FactorText(-100);
    Bar(t).middleText = FactorText(0);
    Bar(t).rightText = FactorText(100);
  }
  fExtraCaption = EngineText(68);
  fRadioPair.caption1 = EngineText(64);
  fRadioPair.caption2 = EngineText(65);
}

// Contrast and gamma are stored only as bar positions. Setting a factor converts it to a position,
// so the read-back is BCGShownFactor of that position, not the factor given.
Extended TBCGFilterDialog::Contrast() const { return BCGShownFactor(TrackValue(2)); }
void TBCGFilterDialog::SetContrast(Extended factor) { SetTrackValue(2, BCGPositionOfFactor(factor)); }
Extended TBCGFilterDialog::Gamma() const { return BCGShownFactor(TrackValue(3)); }
void TBCGFilterDialog::SetGamma(Extended factor) { SetTrackValue(3, BCGPositionOfFactor(factor)); }

QString TBCGFilterDialog::FormatValue(int t, int value) const {
  return t == 1 ? SignedPercentText(value) : FactorText(value);
}

std::unique_ptr<TPGFilter> TBCGFilterDialog::CreateFilter() const { return NewFilter<TBCGFilter>(); }

void TBCGFilterDialog::ConfigureFilter(TPGFilter& filter) const {
  // Bars 2 and 3 go in as positions, not factors; UseY picks RGB or Y.
  ConfigureBCG(static_cast<TBCGFilter&>(filter), TrackValue(1), TrackValue(2), TrackValue(3), UseY());
}

// ------------------------------------------------------- grayscale, negative

TGrayScaleFilterDialog::TGrayScaleFilterDialog(QWidget* owner) : TPreviewFilterDialog(owner) {
  fCheckBox.present = true;
  // The check box starts ticked, so RGBWeighting starts true.
  fCheckBox.value = true;
  LoadTexts();
  CreateConfiguredFilter();
}

void TGrayScaleFilterDialog::LoadTexts() {
  fTitle = EngineText(70);
  fCheckBox.caption = EngineText(71);
}

std::unique_ptr<TPGFilter> TGrayScaleFilterDialog::CreateFilter() const { return NewFilter<TGrayScaleFilter>(); }

void TGrayScaleFilterDialog::ConfigureFilter(TPGFilter& filter) const {
  static_cast<TGrayScaleFilter&>(filter).RGBWeighting = RGBWeighting();
}

// No bars or options: only the title is loaded, and the filter has nothing to configure.
TNegativeFilterDialog::TNegativeFilterDialog(QWidget* owner) : TPreviewFilterDialog(owner) {
  LoadTexts();
  CreateConfiguredFilter();
}

void TNegativeFilterDialog::LoadTexts() { fTitle = EngineText(62); }

std::unique_ptr<TPGFilter> TNegativeFilterDialog::CreateFilter() const { return NewFilter<TNegativeFilter>(); }
