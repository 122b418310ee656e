// The dialogs of the point colour filters, each with a live preview: the five
// three-table filters (RGB, CMY, YCbCr, HLS, HSV), brightness/contrast/gamma,
// grayscale and negative.
#pragma once

#include <memory>

#include "view/dialogs/filter_dialog.h"

// Three track bars of -100..100 percent; for HLS and HSV the first is the hue
// in degrees, -180..180 (a hue outside that range wraps by 360).
class TXXXFilterDialog : public TPreviewFilterDialog {
  Q_OBJECT
 public:
  // What sets one dialog of this family apart: message numbers of the title
  // and the three captions, whether bar 1 is the hue, and how its filter is
  // made.
  struct TKind {
    int title;
    int captions[3];
    bool hueBar;
    std::unique_ptr<TPGFilter> (*createFilter)();
  };
  QString FormatValue(int t, int value) const override;

 protected:
  TXXXFilterDialog(QWidget* owner, const TKind& kind);
  void LoadTexts() override;
  std::unique_ptr<TPGFilter> CreateFilter() const override { return fKind.createFilter(); }
  void ConfigureFilter(TPGFilter& filter) const override;
  void SetValue(int t, int value);

 private:
  const TKind fKind;
};

class TRGBFilterDialog : public TXXXFilterDialog {
  Q_OBJECT
 public:
  explicit TRGBFilterDialog(QWidget* owner = nullptr);
  int Red() const { return TrackValue(1); }
  int Green() const { return TrackValue(2); }
  int Blue() const { return TrackValue(3); }
  void SetRed(int v) { SetValue(1, v); }
  void SetGreen(int v) { SetValue(2, v); }
  void SetBlue(int v) { SetValue(3, v); }
};

class TCMYFilterDialog : public TXXXFilterDialog {
  Q_OBJECT
 public:
  explicit TCMYFilterDialog(QWidget* owner = nullptr);
  int Cyan() const { return TrackValue(1); }
  int Magenta() const { return TrackValue(2); }
  int Yellow() const { return TrackValue(3); }
  void SetCyan(int v) { SetValue(1, v); }
  void SetMagenta(int v) { SetValue(2, v); }
  void SetYellow(int v) { SetValue(3, v); }
};

class TYCbCrFilterDialog : public TXXXFilterDialog {
  Q_OBJECT
 public:
  explicit TYCbCrFilterDialog(QWidget* owner = nullptr);
  int Y() const { return TrackValue(1); }
  int Cb() const { return TrackValue(2); }
  int Cr() const { return TrackValue(3); }
  void SetY(int v) { SetValue(1, v); }
  void SetCb(int v) { SetValue(2, v); }
  void SetCr(int v) { SetValue(3, v); }
};

class THLSFilterDialog : public TXXXFilterDialog {
  Q_OBJECT
 public:
  explicit THLSFilterDialog(QWidget* owner = nullptr);
  int H() const { return TrackValue(1); }
  int L() const { return TrackValue(2); }
  int S() const { return TrackValue(3); }
  void SetH(int v) { SetValue(1, v); }
  void SetL(int v) { SetValue(2, v); }
  void SetS(int v) { SetValue(3, v); }
};

class THSVFilterDialog : public TXXXFilterDialog {
  Q_OBJECT
 public:
  explicit THSVFilterDialog(QWidget* owner = nullptr);
  int H() const { return TrackValue(1); }
  int S() const { return TrackValue(2); }
  int V() const { return TrackValue(3); }
  void SetH(int v) { SetValue(1, v); }
  void SetS(int v) { SetValue(2, v); }
  void SetV(int v) { SetValue(3, v); }
};

// Brightness in percent; contrast and gamma as factors 0.2..5 kept as track
// bar positions -100..100 (factor 5^(position / 100)), so they read back
// rounded to hundredths. The radio pair applies the curve to RGB or to Y.
class TBCGFilterDialog : public TPreviewFilterDialog {
  Q_OBJECT
 public:
  explicit TBCGFilterDialog(QWidget* owner = nullptr);
  int Brightness() const { return TrackValue(1); }
  void SetBrightness(int v) { SetTrackValue(1, v); }
  Extended Contrast() const;
  void SetContrast(Extended factor);
  Extended Gamma() const;
  void SetGamma(Extended factor);
  bool UseY() const { return fRadioPair.checked2; }
  void SetUseY(bool v) { SetSecondRadio(v); }
  QString FormatValue(int t, int value) const override;

 protected:
  void LoadTexts() override;
  std::unique_ptr<TPGFilter> CreateFilter() const override;
  void ConfigureFilter(TPGFilter& filter) const override;
};

class TGrayScaleFilterDialog : public TPreviewFilterDialog {
  Q_OBJECT
 public:
  explicit TGrayScaleFilterDialog(QWidget* owner = nullptr);
  bool RGBWeighting() const { return fCheckBox.value; }
  void SetRGBWeighting(bool v) { SetCheckValue(v); }

 protected:
  void LoadTexts() override;
  std::unique_ptr<TPGFilter> CreateFilter() const override;
  void ConfigureFilter(TPGFilter& filter) const override;
};

class TNegativeFilterDialog : public TPreviewFilterDialog {
  Q_OBJECT
 public:
  explicit TNegativeFilterDialog(QWidget* owner = nullptr);

 protected:
  void LoadTexts() override;
  std::unique_ptr<TPGFilter> CreateFilter() const override;
  void ConfigureFilter(TPGFilter&) const override {}
};
