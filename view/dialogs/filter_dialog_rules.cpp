/*
 * Small pure helpers used by the filter dialogs: value texts built from engine messages, the fit
 * of a picture into the preview box, and the dialog's design width.
 */
#include "view/dialogs/filter_dialog_rules.h"

#include "engine/filters/filter_tables.h"
#include "engine/pg_messages.h"
#include "view/view_layout.h"

namespace {

// "±" for zero, "+" for positive values, the minus sign of the number otherwise.
QString Signed(int value) {
  if (value == 0) return EngineText(82) + QLatin1Char('0');
  return value > 0 ? QLatin1Char('+') + QString::number(value) : QString::number(value);
}

// Clamps to 1..2147483647, so a very thin picture still gets one pixel. Example: 1000 x 1 into 100
// x 100 gives 0.1, which rounds to 0 and is kept as 1.
int AtLeastOne(std::int64_t v) { return v < 1 ? 1 : v > 2147483647 ? 2147483647 : static_cast<int>(v); }

}  // namespace

QString EngineText(int no) { return QString::fromStdString(EngineMessage(no)); }

QString SignedPercentText(int value) { return Signed(value) + QLatin1Char('%'); }

QString SignedDegreeText(int value) { return Signed(value) + EngineText(83); }

QString FactorText(int position) { return QString::number(static_cast<double>(BCGShownFactor(position)), 'f', 2); }

QString HundredthsText(int value) { return QString::number(value / 100.0, 'f', 2); }

QString PercentText(int value) { return QString::number(value) + QLatin1Char('%'); }

TPreviewSize FitToBox(int width, int height, int boxWidth, int boxHeight) {
  if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {};
  const Extended w = width, h = height;
  // A picture wider than the box fills the box's width. Example: 400 x 200 into 136 x 136 gives 2
  // > 1, so the result is 136 x 68.
  if (w / h > static_cast<Extended>(boxWidth) / boxHeight)
    return {boxWidth, AtLeastOne(RoundHalfEven(h * boxWidth / w))};
  return {AtLeastOne(RoundHalfEven(w * boxHeight / h)), boxHeight};
}

TPreviewSize PreviewSourceSize(int width, int height, int clientWidth, int clientHeight) {
  if (width <= 0 || height <= 0) return {};
  // Never enlarges: a picture already inside the area keeps its size.
  if (width <= clientWidth && height <= clientHeight) return {width, height};
  return FitToBox(width, height, clientWidth, clientHeight);
}

int FilterDialogDesignWidth(bool hasTrackBar1, bool hasPreview, int captionWidth1, int valueWidth1) {
  // Without bar 1 the width is the 40-pixel margins on both sides plus the 140-pixel preview: 220.
  if (!hasTrackBar1) return 2 * 40 + 140;
  constexpr int m = 10;
  return m + captionWidth1 + valueWidth1 + m + (hasPreview ? 390 : 240);
}
