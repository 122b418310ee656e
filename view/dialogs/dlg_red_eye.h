// TfrmRedEyeReduction: the editor hands it the selected eye region; a slider
// sets how red a pixel must be to turn black inside the circle inscribed in
// the region, and the preview shows the result at once. OK writes the preview
// back into the editor's picture at the selection's top-left corner.
#pragma once

#include <QDialog>
#include <memory>

class QSlider;
class TPGImage;
class TPixelGraphic;

class TfrmRedEyeReduction : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmRedEyeReduction(QWidget* parent = nullptr);
  ~TfrmRedEyeReduction() override;

  // The region the editor fills (24 bit) before showing the dialog; owned.
  TPixelGraphic& RegionImage() { return *fRegionImage; }
  // Where OK writes the result: the editor's view and the selection's corner.
  void SetWriteBack(TPGImage* editorView, int left, int top);

  TPGImage* PGRedEye() const { return fPGRedEye; }
  QSlider* tbReductionAmount() const { return fAmount; }
  int RedLimit() const { return fRedLimit; }
  int GreenLimit() const { return fGreenLimit; }
  int BlueLimit() const { return fBlueLimit; }

  // Shows a copy of the region with the red pixels inside its circle blackened.
  void ApplyRedEye();

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AmountChanged(int position);

  std::unique_ptr<TPixelGraphic> fRegionImage;
  TPGImage* fPGRedEye = nullptr;
  QSlider* fAmount = nullptr;
  TPGImage* fEditorView = nullptr;
  int fLeft = 0, fTop = 0;
  int fRedLimit = 100, fGreenLimit = 100, fBlueLimit = 100;
};
