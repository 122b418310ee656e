// The decisions of the filter dialogs as plain functions: the texts of the
// value labels, the size of the preview's reduced copy and the dialog width.
#pragma once

#include <QString>

#include "engine/pg_types.h"

// Entry `no` of the engine's message table in the current language.
QString EngineText(int no);

// A signed percentage: "+25%", "±0%", "-25%".
QString SignedPercentText(int value);
// A signed angle: "+45°", "±0°", "-90°".
QString SignedDegreeText(int value);
// The contrast and gamma bars: the factor 5^(position / 100) rounded to
// hundredths, with two decimals ("0.20", "1.00", "2.24").
QString FactorText(int position);
// Hundredths with two decimals: 75 gives "0.75".
QString HundredthsText(int value);
// A percentage without sign: "50%".
QString PercentText(int value);

struct TPreviewSize {
  int width = 0;
  int height = 0;
  bool operator==(const TPreviewSize&) const = default;
};
// The largest size of the picture's proportions inside the box (never below
// 1 x 1); 0 x 0 for an empty picture.
TPreviewSize FitToBox(int width, int height, int boxWidth, int boxHeight);
// The reduced copy a filter preview works on: a picture that fits the
// preview's client area keeps its size, a larger one is fitted into it.
TPreviewSize PreviewSourceSize(int width, int height, int clientWidth, int clientHeight);

// The width the dialog is designed for, before its controls ask for more:
// margins, caption and value columns, 240 for the track bars and the preview
// column (390 with a preview), or only the preview without track bars.
int FilterDialogDesignWidth(bool hasTrackBar1, bool hasPreview, int captionWidth1, int valueWidth1);
