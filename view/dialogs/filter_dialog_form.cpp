/*
 * Builds the filter dialog's window from the descriptions a TFilterDialog holds and keeps the two
 * in step. The constructor lays out one grid row per present track bar, the option row (grid row
 * 3, or under the preview without bars), the preview, a separator and OK/Cancel. It then sizes and
 * centres the window, and starts the live preview on the source last of all. Every control change
 * runs ControlsChanged, which copies all control states back into the dialog and then calls the
 * dialog's own ControlsChanged. The dialog's OnChange signal restarts the preview pass.
 */
#include "view/dialogs/filter_dialog_form.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "view/dialogs/dlg_buttons.h"
#include "view/dialogs/filter_dialog.h"
#include "view/dialogs/filter_dialog_rules.h"
#include "view/dialogs/filter_preview.h"
#include "view/dialogs/filter_track_bar.h"
#include "view/pg_image.h"

namespace {

constexpr int kTrackBarWidth = 240;
constexpr int kTrackBarHeight = 32;
// End labels are three fixed 80-pixel columns, 3 x 80 = 240, the same width as a track bar, so the
// left, middle and right texts sit under the bar's ends and centre.
constexpr int kEndLabelWidth = 80;

}  // namespace

TFilterDialogForm::TFilterDialogForm(TFilterDialog& dialog, TPixelGraphic* source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), fDialog(dialog) {
  setWindowTitle(dialog.Title());
  const bool hasBars = dialog.TrackBar(1).present;
  // Bar 1 decides the layout. With it, margins are 10 pixels and the bars go in a grid. Without
  // it, margins are 40 pixels around the preview, matching the 2 x 40 that FilterDialogDesignWidth
  // adds in that case.
  const int m = hasBars ? 10 : 40;

  auto* main = new QVBoxLayout(this);
  main->setContentsMargins(0, 0, 0, 0);
  main->setSpacing(0);

  auto* top = new QHBoxLayout;
  top->setContentsMargins(m, 10, m, 0);
  top->setSpacing(m);
  main->addLayout(top);

  // Captions, track bars and value labels in three columns; the options row
  // lines up with them. Without track bars the options sit under the preview.
  QGridLayout* grid = nullptr;
  if (hasBars) {
    grid = new QGridLayout;
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    top->addLayout(grid);
    // Each bar fills row t - 1; an absent bar leaves its row empty.
    for (int t = 1; t <= 3; ++t)
      if (dialog.TrackBar(t).present) BuildTrackBar(t, grid);
  }

  if (dialog.RadioPair().present || dialog.CheckBox().present) {
    auto* options = new QHBoxLayout;
    options->setSpacing(0);
    if (grid) {
      // Row 3 is below the last possible bar row (rows 0 to 2) and spans all three columns.
      grid->addLayout(options, 3, 0, 1, 3);
    } else {
      options->setContentsMargins(m, 8, m, 0);
      main->addLayout(options);
    }
    if (dialog.RadioPair().present) {
      const TRadioPairDesc& pair = dialog.RadioPair();
      fExtraCaption = new QLabel(dialog.ExtraCaption(), this);
      // Six pixels wider than bar 1's caption minimum.
      fExtraCaption->setMinimumWidth(dialog.TrackBar(1).captionWidth + 6);
      options->addWidget(fExtraCaption);
      for (int i = 0; i < 2; ++i) {
        fRadios[i] = new QRadioButton(i == 0 ? pair.caption1 : pair.caption2, this);
        fRadios[i]->setChecked(i == 0 ? pair.checked1 : pair.checked2);
        // Only the button turning on reports. Switching the pair toggles both buttons, so one
        // switch makes one call, not two.
        connect(fRadios[i], &QRadioButton::toggled, this, [this](bool on) {
          if (on) ControlsChanged();
        });
      }
      fRadios[0]->setMinimumWidth(106);
      options->addWidget(fRadios[0]);
      options->addWidget(fRadios[1]);
    }
    if (dialog.CheckBox().present) {
      fCheckBox = new QCheckBox(dialog.CheckBox().caption, this);
      fCheckBox->setMinimumWidth(140);
      fCheckBox->setChecked(dialog.CheckBox().value);
      // The check box reports both ways, since off is a value of its own.
      connect(fCheckBox, &QCheckBox::toggled, this, [this] { ControlsChanged(); });
      options->addWidget(fCheckBox);
    }
    options->addStretch();
  }

  if (dialog.HasPreview()) {
    fPreviewView = new TPGImage(this);
    fPreviewView->setFixedSize(kPreviewSide, kPreviewSide);
    const TPreviewViewSettings& s = dialog.PreviewSettings();
    fPreviewView->SetPalette8BitSys24BitGraphic(s.palette8BitSys24BitGraphic);
    fPreviewView->SetPalette8BitSys8BitGraphic(s.palette8BitSys8BitGraphic);
    // An invalid colour in the settings leaves the view's colour as it is.
    if (s.progressClockBkColor.isValid()) fPreviewView->SetProgressClockBkColor(s.progressClockBkColor);
    if (s.progressClockLineColor.isValid()) fPreviewView->SetProgressClockLineColor(s.progressClockLineColor);
    fPreviewView->SetProgressClockVisible(s.progressClockVisible);
    fPreviewView->SetKeepOldPaintPixelGraphic(true);
    fPreviewView->SetCenter(true);
    auto* previewColumn = new QVBoxLayout;
    previewColumn->setContentsMargins(0, 2, 0, 0);
    previewColumn->addWidget(fPreviewView);
    previewColumn->addStretch();
    top->addLayout(previewColumn);
  }
  auto* separatorRow = new QHBoxLayout;
  separatorRow->setContentsMargins(5, 10, 5, 0);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  separatorRow->addWidget(separator);
  main->addLayout(separatorRow);

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(5, 12, 5, 10);
  buttons->setSpacing(20);
  buttons->addStretch();
  const TOkCancelButtons okCancel = AddOkCancelButtons(*this, *buttons);
  fOK = okCancel.ok;
  fCancel = okCancel.cancel;
  for (QPushButton* b : {fOK, fCancel}) b->setMinimumSize(85, 24);
  buttons->addStretch();
  main->addLayout(buttons);

  const TTrackBarDesc& first = dialog.TrackBar(1);
  // Example: with bars, a preview, caption width 14 and value width 40, this is 10 + 14 + 40 + 10
  // + 390 = 464. The fixed size takes the larger of that and the layout's hint, so controls that
  // need more room still fit.
  const int designWidth = FilterDialogDesignWidth(hasBars, dialog.HasPreview(), first.captionWidth, first.valueWidth);
  const QSize hint = sizeHint();
  setFixedSize(std::max(designWidth, hint.width()), hint.height());
  // The window is centred on the parent's screen, or on the primary screen without a parent. If no
  // screen is found, the position is left as it is.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  if (dialog.HasPreview()) {
    // The preview is made last because the view has its fixed size by now, and Start sizes the
    // reduced copy from it. The factory captures the dialog by reference, so each pass gets a
    // filter configured with the values of that moment, and the dialog must outlive this form.
    fPreview = std::make_unique<TFilterPreview>(*fPreviewView, [&dialog] { return dialog.NewConfiguredFilter(); });
    // Every change of the dialog's values restarts the preview's pause.
    connect(&dialog, &TFilterDialog::OnChange, fPreview.get(), &TFilterPreview::Restart);
    fPreview->Start(source);
  }
}

TFilterDialogForm::~TFilterDialogForm() {
  // The workers stop before the view they deliver to goes.
  fPreview.reset();
}

// Fills grid row t - 1: the caption in column 0, the bar with its three end labels below it in
// column 1, and the value label in column 2. It stores each widget for the accessors.
void TFilterDialogForm::BuildTrackBar(int t, QGridLayout* grid) {
  const TTrackBarDesc& d = fDialog.TrackBar(t);
  const int row = t - 1;

  auto* caption = new QLabel(d.caption, this);
  caption->setMinimumWidth(d.captionWidth);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Caption and value labels get the same 6-pixel top margin, so both stay level with each other.
  caption->setContentsMargins(0, 6, 0, 0);
  grid->addWidget(caption, row, 0, Qt::AlignTop);
  fCaptions[row] = caption;

  auto* block = new QVBoxLayout;
  block->setSpacing(0);
  auto* bar = new TFilterTrackBar(this);
  bar->setFixedSize(kTrackBarWidth, kTrackBarHeight);
  bar->setRange(d.minimum, d.maximum);
  // The tick spacing also serves as the page step, so a page jump from a tick lands on the next
  // tick.
  bar->setTickInterval(d.frequency);
  bar->setPageStep(d.frequency);
  bar->setValue(d.value);
  // The mark is drawn only while it lies within the range.
  bar->SetMark(d.mark);
  block->addWidget(bar);
  auto* ends = new QHBoxLayout;
  ends->setSpacing(0);
  const QString texts[3] = {d.leftText, d.middleText, d.rightText};
  const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(texts[i], this);
    label->setFixedWidth(kEndLabelWidth);
    label->setAlignment(aligns[i] | Qt::AlignTop);
    ends->addWidget(label);
    fEndLabels[row][i] = label;
  }
  block->addLayout(ends);
  grid->addLayout(block, row, 1);
  fTrackBars[row] = bar;

  // Wide enough for every value the bar can show, so the layout stays put.
  auto* value = new QLabel(fDialog.ValueText(t), this);
  const QFontMetrics fm(value->font());
  int width = d.valueWidth;
  // The samples are both ends, zero and -1. For a -100..100 percent bar these are -100%, +100%,
  // the zero text and -1%. The widest of them plus 2 pixels replaces valueWidth when larger.
  for (int v : {d.minimum, d.maximum, 0, -1})
    width = std::max(width, fm.horizontalAdvance(fDialog.FormatValue(t, v)) + 2);
  value->setFixedWidth(width);
  value->setAlignment(Qt::AlignRight | Qt::AlignTop);
  value->setContentsMargins(0, 6, 0, 0);
  grid->addWidget(value, row, 2, Qt::AlignTop);
  fValueLabels[row] = value;

  // With the slider's default tracking, valueChanged fires during drags and on keys, so the labels
  // and preview follow the bar continuously.
  connect(bar, &QSlider::valueChanged, this, [this] { ControlsChanged(); });
}

// Copies the state of every present control into the dialog, whichever one changed, then lets the
// dialog react once.
void TFilterDialogForm::ControlsChanged() {
  for (int t = 1; t <= 3; ++t) {
    if (!fTrackBars[t - 1]) continue;
    // The value goes in before ValueText reads it back, so the label shows the new value.
    fDialog.Bar(t).value = fTrackBars[t - 1]->value();
    fValueLabels[t - 1]->setText(fDialog.ValueText(t));
  }
  if (fCheckBox) fDialog.fCheckBox.value = fCheckBox->isChecked();
  // Both radios are built in the same loop, so when the first exists the second does too.
  if (fRadios[0]) {
    fDialog.fRadioPair.checked1 = fRadios[0]->isChecked();
    fDialog.fRadioPair.checked2 = fRadios[1]->isChecked();
  }
  fDialog.ControlsChanged();
}
