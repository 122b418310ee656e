// The dialogs of the convolution filters (no preview): sharpen, detail,
// smooth, blur and contour. Track bar 1 holds the standard deviation (blur:
// the radius) in hundredths, track bar 2 the strength in percent.
#pragma once

#include "engine/filters/conv_filter.h"
#include "view/dialogs/filter_dialog.h"

class TConvFilterDialog : public TFilterDialog {
  Q_OBJECT
 public:
  bool Execute() { return Run(nullptr); }

  // The kernel's shape and form; no control shows them. Changing one
  // reconfigures the filter at once.
  TDistributionShape DistributionShape() const { return fShape; }
  void SetDistributionShape(TDistributionShape shape);
  bool UseDistance() const { return fUseDistance; }
  void SetUseDistance(bool v);
  // Track bar 1 as a number (0.40 .. 1.30; blur: the radius 0.50 .. 5.00),
  // stored as Round(x * 100).
  Extended StdDeviation() const { return TrackValue(1) / 100.0L; }
  void SetStdDeviation(Extended x);
  int Percent() const { return TrackValue(2); }
  void SetPercent(int v) { SetTrackValue(2, v); }

  QString FormatValue(int t, int value) const override;

 protected:
  enum class TSetup { Sharpen, Detail, Smooth, Blur, Contour };
  struct TKind {
    TSetup setup;
    int title;        // message numbers
    int caption1;
    int min1, max1, frequency1, value1, captionWidth;
    int min2, max2, frequency2, value2;
    TDistributionShape shape;
    bool backgroundRadios;  // "White" and "Black"
  };
  explicit TConvFilterDialog(QWidget* owner, const TKind& kind);
  void LoadTexts() override;
  std::unique_ptr<TPGFilter> CreateFilter() const override;
  void ConfigureFilter(TPGFilter& filter) const override;

 private:
  const TKind fKind;
  TDistributionShape fShape;
  bool fUseDistance = true;
};

class TSharpenFilterDialog : public TConvFilterDialog {
  Q_OBJECT
 public:
  explicit TSharpenFilterDialog(QWidget* owner = nullptr);
};

class TDetailFilterDialog : public TConvFilterDialog {
  Q_OBJECT
 public:
  explicit TDetailFilterDialog(QWidget* owner = nullptr);
};

class TSmoothFilterDialog : public TConvFilterDialog {
  Q_OBJECT
 public:
  explicit TSmoothFilterDialog(QWidget* owner = nullptr);
};

class TBlurFilterDialog : public TConvFilterDialog {
  Q_OBJECT
 public:
  explicit TBlurFilterDialog(QWidget* owner = nullptr);
  Extended Radius() const { return StdDeviation(); }
  void SetRadius(Extended x) { SetStdDeviation(x); }
};

// White or black background (radio pair); the rectangle shape by default.
class TContourFilterDialog : public TConvFilterDialog {
  Q_OBJECT
 public:
  explicit TContourFilterDialog(QWidget* owner = nullptr);
  bool BlackBk() const { return fRadioPair.checked2; }
  void SetBlackBk(bool v) { SetSecondRadio(v); }
};
