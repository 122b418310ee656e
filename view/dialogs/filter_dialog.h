// TFilterDialog: the settings of one filter together with the modal dialog
// that changes them. The dialog owns a filter configured from its current
// values at all times, so the caller can apply `Filter()` whether or not the
// dialog was shown. The window is built at each Execute from descriptions of
// up to three track bars, a check box and a pair of radio buttons; Cancel
// brings back the values (and the filter) of the start of Execute.
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <memory>

#include "engine/filters/pg_filter.h"
#include "engine/pg_types.h"

class QWidget;
class TPixelGraphic;
class TFilterDialogForm;

struct TTrackBarDesc {
  bool present = false;
  int minimum = 0;
  int maximum = 0;
  int frequency = 1;     // tick spacing
  int mark = 0;          // the default position, marked on the track
  int captionWidth = 0;  // design widths in pixels; the labels may ask for more
  QString caption;
  QString leftText, middleText, rightText;  // under the two ends and the middle
  int valueWidth = 32;
  int value = 0;

  // A present bar of this range and tick spacing whose default (marked, and
  // the value to start with) is `defaultValue`.
  void Init(int min, int max, int ticks, int defaultValue, int captionPixels) {
    present = true;
    minimum = min;
    maximum = max;
    frequency = ticks;
    mark = value = defaultValue;
    captionWidth = captionPixels;
  }
};

struct TCheckBoxDesc {
  bool present = false;
  QString caption;
  bool value = false;
};

struct TRadioPairDesc {
  bool present = false;
  QString caption1, caption2;
  bool checked1 = false, checked2 = false;
};

// How the preview view shows its colours on screens of few colours, and its
// progress clocks.
struct TPreviewViewSettings {
  TPalette8BitSys24BitGraphic palette8BitSys24BitGraphic = pOptimized252Sys16;
  TPalette8BitSys8BitGraphic palette8BitSys8BitGraphic = pOptimized252Sys16;
  QColor progressClockBkColor;    // invalid: the button face
  QColor progressClockLineColor;  // invalid: the button shadow
  bool progressClockVisible = false;
};

class TFilterDialog : public QObject {
  Q_OBJECT
 public:
  ~TFilterDialog() override;

  // The configured filter, owned by the dialog (the caller must not free it).
  TPGFilter* Filter() const { return fFilter.get(); }
  QWidget* Owner() const { return fOwner; }

  // What the window is built from (t = 1, 2, 3).
  const TTrackBarDesc& TrackBar(int t) const { return fBars[t - 1]; }
  int TrackValue(int t) const { return fBars[t - 1].value; }
  const TCheckBoxDesc& CheckBox() const { return fCheckBox; }
  const TRadioPairDesc& RadioPair() const { return fRadioPair; }
  const QString& ExtraCaption() const { return fExtraCaption; }
  const QString& Title() const { return fTitle; }
  bool HasPreview() const { return fHasPreview; }
  // Text of track bar t's value label for `value`, and for its current value.
  virtual QString FormatValue(int t, int value) const;
  QString ValueText(int t) const { return FormatValue(t, TrackValue(t)); }

  TPreviewViewSettings& PreviewSettings() { return fPreviewSettings; }
  const TPreviewViewSettings& PreviewSettings() const { return fPreviewSettings; }

  // A new filter of the dialog's kind, configured from the current values
  // (each preview pass works with one of its own).
  std::unique_ptr<TPGFilter> NewConfiguredFilter() const;

 signals:
  // A control of the shown dialog changed a value.
  void OnChange();

 protected:
  TFilterDialog(QWidget* owner, bool hasPreview);

  // The last step of every dialog's constructor: the filter is created and
  // follows the values from then on.
  void CreateConfiguredFilter();
  // Shows the window modally; true for OK. `source` is the picture the
  // preview shows (preview dialogs only; null or empty: an empty preview).
  bool Run(TPixelGraphic* source);

  // Captions, end texts and title from the engine's message table (at every
  // Execute, so the dialog follows the current language).
  virtual void LoadTexts() = 0;
  virtual std::unique_ptr<TPGFilter> CreateFilter() const = 0;
  virtual void ConfigureFilter(TPGFilter& filter) const = 0;
  virtual void SaveValues();
  virtual void RestoreValues();

  // Value setters: limited to the track bar's range; the filter follows at
  // once when a value changes.
  void SetTrackValue(int t, int value);
  void SetCheckValue(bool value);
  // Checks the second radio button (else the first).
  void SetSecondRadio(bool second);
  // Reconfigures the filter from the current values.
  void Reconfigure();

  TTrackBarDesc& Bar(int t) { return fBars[t - 1]; }
  TCheckBoxDesc fCheckBox;
  TRadioPairDesc fRadioPair;
  QString fExtraCaption;
  QString fTitle;

 private:
  friend class TFilterDialogForm;
  // The shown window copied its controls into the values.
  void ControlsChanged();

  QWidget* fOwner;
  const bool fHasPreview;
  std::unique_ptr<TPGFilter> fFilter;
  TTrackBarDesc fBars[3];
  TPreviewViewSettings fPreviewSettings;
  struct TSavedValues {
    int bars[3] = {0, 0, 0};
    bool check = false;
    bool radio1 = false, radio2 = false;
  } fSaved;
};

// A dialog whose window shows a live preview of the filtered picture.
class TPreviewFilterDialog : public TFilterDialog {
  Q_OBJECT
 public:
  // `source` is read by a worker while the dialog is shown; the caller keeps
  // it unchanged until Execute returns.
  bool Execute(TPixelGraphic* source) { return Run(source); }

 protected:
  explicit TPreviewFilterDialog(QWidget* owner) : TFilterDialog(owner, true) {}
};
