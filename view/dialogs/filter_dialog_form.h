// The window of a filter dialog, built from the dialog's descriptions: the
// track bars with their captions, end texts and value labels, the check box or
// radio pair, the preview, a separator and OK/Cancel. It lives for one
// Execute; its controls write into the dialog's values as they change.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TFilterDialog;
class TFilterPreview;
class TFilterTrackBar;
class TPGImage;
class TPixelGraphic;

class TFilterDialogForm : public QDialog {
  Q_OBJECT
 public:
  // The preview (for dialogs that have one) starts at once on `source`.
  TFilterDialogForm(TFilterDialog& dialog, TPixelGraphic* source, QWidget* parent = nullptr);
  ~TFilterDialogForm() override;

  // Null where the dialog has no such control (t = 1, 2, 3; radio i = 1, 2).
  TFilterTrackBar* TrackBar(int t) const { return fTrackBars[t - 1]; }
  QLabel* CaptionLabel(int t) const { return fCaptions[t - 1]; }
  QLabel* ValueLabel(int t) const { return fValueLabels[t - 1]; }
  QLabel* EndLabel(int t, int which) const { return fEndLabels[t - 1][which]; }  // 0 left, 1 middle, 2 right
  QCheckBox* CheckBox() const { return fCheckBox; }
  QRadioButton* RadioButton(int i) const { return fRadios[i - 1]; }
  QLabel* ExtraCaptionLabel() const { return fExtraCaption; }
  TPGImage* PreviewView() const { return fPreviewView; }
  TFilterPreview* Preview() const { return fPreview.get(); }
  QPushButton* OKButton() const { return fOK; }
  QPushButton* CancelButton() const { return fCancel; }

  static constexpr int kPreviewSide = 140;

 private:
  void BuildTrackBar(int t, class QGridLayout* grid);
  void ControlsChanged();

  TFilterDialog& fDialog;
  TFilterTrackBar* fTrackBars[3] = {};
  QLabel* fCaptions[3] = {};
  QLabel* fValueLabels[3] = {};
  QLabel* fEndLabels[3][3] = {};
  QCheckBox* fCheckBox = nullptr;
  QRadioButton* fRadios[2] = {};
  QLabel* fExtraCaption = nullptr;
  TPGImage* fPreviewView = nullptr;
  std::unique_ptr<TFilterPreview> fPreview;
  QPushButton* fOK = nullptr;
  QPushButton* fCancel = nullptr;
};
