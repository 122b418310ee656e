// TfrmNewEFX: the editor's effect dialog for Spray Paint, monochrome noise,
// colour noise and Mosaic. A slider (0..100) sets the strength; a copy of the
// editor's picture fitted into 240 x 240 shows the effect at once. OK applies
// the effect to the whole picture on a worker (Cancel stops it); when it is
// done the editor's undo snapshot is taken and the view shows the result.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "engine/effects/effect_random.h"
#include "engine/effects/fast_bmp.h"

class QPushButton;
class QSlider;
class TPGImage;
class TPictureJobThread;
class TPixelGraphic;

class TfrmNewEFX : public QDialog {
  Q_OBJECT
 public:
  enum TEffectNumber { efSprayPaint = 1, efMonoNoise = 2, efColorNoise = 3, efMosaic = 4 };
  static constexpr int kPreviewBox = 240;

  explicit TfrmNewEFX(QWidget* parent = nullptr);
  ~TfrmNewEFX() override;

  // Set by the editor before each use, with the caption and the slider (0).
  int EffectNumber() const { return fEffectNumber; }
  void SetEffectNumber(int n) { fEffectNumber = n; }
  QSlider* TrackBar1() const { return fTrackBar1; }
  // The editor's view: its picture is previewed and, on OK, changed in place.
  void SetEditorView(TPGImage* view) { fEditorView = view; }
  // Called on OK before the picture changes, with the undo name of the effect.
  std::function<void(const QString& undoName)> TakeUndoSnapshot;
  // OK was pressed and the effect is being applied to the whole picture.
  bool Applying() const { return fJob != nullptr; }

  // "Spray Paint", "Monochrome Noise", "Color Noise", "Mosaic"; empty for others.
  static QString UndoName(int effectNumber);

  // The preview: the untouched reduced copy, the copy showing the effect and
  // where it is drawn on the dialog (all empty while the dialog is hidden).
  const TFastBMP& ReferenceCopy() const { return fReference; }
  const TFastBMP& WorkingCopy() const { return fWorking; }
  QRect PreviewRect() const;
  QWidget* PreviewBox() const { return fPreviewBox; }

 public slots:
  void accept() override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void MakePreview();
  void TrackBarChanged(int position);
  void JobFinished(quint64 jobId);
  void StopJob();

  int fEffectNumber = efSprayPaint;
  TPGImage* fEditorView = nullptr;
  QSlider* fTrackBar1 = nullptr;
  QPushButton* fOK = nullptr;
  std::unique_ptr<TPictureJobThread> fJob;
  quint64 fJobId = 0;
  QWidget* fPreviewBox = nullptr;
  TFastBMP fReference;
  TFastBMP fWorking;
};

// The dialog's effects at strength `amount` (Mosaic: blocks of amount x amount):
// `work` becomes the effect applied to `reference`.
void RunNewEffect(int effectNumber, const TFastBMP& reference, TFastBMP& work, int amount,
                  TEffectRandom& random = EffectRandom());
// The effect on a whole picture: a new 24-bit picture. `progress` (may be
// empty) hears of each of the three steps.
std::unique_ptr<TPixelGraphic> MakeNewEffect(int effectNumber, const TPixelGraphic& source, int amount,
                                             TEffectRandom& random,
                                             const std::function<void(int percent)>& progress = {});
