/*
 * Stores the six Frame Setup values as text under the program's settings key and edits them in a
 * dialog. ReadFrameSetup and WriteFrameSetup use the same names, and each read value falls back to
 * its default and is held to the range the dialog's controls also use. The dialog loads the stored
 * values when built, SetValues replaces them, and Values returns the controls' current state.
 */
#include "albums/frame_setup.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/settings_store.h"

TFrameSetup ReadFrameSetup() {
  TFrameSetup s;
  // The numbers are the default, the lowest and the highest value; columns and rows go from 1 to
  // 6.
  s.cols = ReadIntSetting(SettingsKey, QStringLiteral("PACols"), 2, 1, 6);
  s.rows = ReadIntSetting(SettingsKey, QStringLiteral("PARows"), 3, 1, 6);
  s.border = ReadIntSetting(SettingsKey, QStringLiteral("PABorder"), 100, 20, 500);
  s.caption = ReadIntSetting(SettingsKey, QStringLiteral("PACaption"), 0, 0, 2);
  s.quality = ReadIntSetting(SettingsKey, QStringLiteral("PAQuality"), 1, 0, 2);
  // The frames option is stored as 0 or 1 and read as set only for 1.
  s.frames = ReadIntSetting(SettingsKey, QStringLiteral("PAFrames"), 0, 0, 1) == 1;
  return s;
}

void WriteFrameSetup(const TFrameSetup& s) {
  WriteSetting(SettingsKey, QStringLiteral("PACols"), QString::number(s.cols));
  WriteSetting(SettingsKey, QStringLiteral("PARows"), QString::number(s.rows));
  WriteSetting(SettingsKey, QStringLiteral("PABorder"), QString::number(s.border));
  WriteSetting(SettingsKey, QStringLiteral("PACaption"), QString::number(s.caption));
  WriteSetting(SettingsKey, QStringLiteral("PAQuality"), QString::number(s.quality));
  WriteSetting(SettingsKey, QStringLiteral("PAFrames"), s.frames ? QStringLiteral("1") : QStringLiteral("0"));
}

namespace {

QSpinBox* Spin(int low, int high, int step, const QString& hint) {
  auto* spin = new QSpinBox;
  spin->setRange(low, high);
  // The step sets how far the arrows move; the border uses 10.
  spin->setSingleStep(step);
  spin->setToolTip(hint);
  return spin;
}

QGroupBox* Choices(const QString& title, const QString& hint, const QStringList& texts, QButtonGroup* group) {
  auto* box = new QGroupBox(title);
  box->setToolTip(hint);
  auto* layout = new QVBoxLayout(box);
  for (int i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(texts[i]);
    // Button ids equal their position, so they match the stored values 0, 1 and 2.
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return box;
}

}  // namespace

TfAPrefs::TfAPrefs(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Frame Setup"));
  fCols = Spin(1, 6, 1, QStringLiteral("Number Of Columns"));
  fRows = Spin(1, 6, 1, QStringLiteral("Number Of Rows"));
  fBorder = Spin(20, 500, 10, QStringLiteral("Space around image"));
  fCaption = new QButtonGroup(this);
  fQuality = new QButtonGroup(this);
  fFrames = new QCheckBox(QStringLiteral("Print Frames"));
  fFrames->setToolTip(QStringLiteral("Print Frame Borders"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Columns"), fCols);
  form->addRow(QStringLiteral("Rows"), fRows);
  form->addRow(QStringLiteral("Frame Border"), fBorder);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(Choices(QStringLiteral("Caption Options"), QStringLiteral("Caption Option under Image"),
                            {QStringLiteral("None"), QStringLiteral("Filename"), QStringLiteral("Caption")}, fCaption));
  layout->addWidget(Choices(QStringLiteral("Resizing Quality"), QStringLiteral("Quality of resized image"),
                            {QStringLiteral("Good (fastest)   "), QStringLiteral("Better"), QStringLiteral("Best (slowest)")},
                            fQuality));
  layout->addWidget(fFrames);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // The dialog opens with the stored values; SetValues may replace them afterwards.
  SetValues(ReadFrameSetup());
}

void TfAPrefs::SetValues(const TFrameSetup& s) {
  fCols->setValue(s.cols);
  fRows->setValue(s.rows);
  fBorder->setValue(s.border);
  // Clamping keeps button() from returning null for out-of-range values: a caption of 5 checks the
  // third button.
  fCaption->button(std::clamp(s.caption, 0, 2))->setChecked(true);
  fQuality->button(std::clamp(s.quality, 0, 2))->setChecked(true);
  fFrames->setChecked(s.frames);
}

TFrameSetup TfAPrefs::Values() const {
  // The order follows TFrameSetup's fields: cols, rows, border, caption, quality, frames.
  return {fCols->value(), fRows->value(), fBorder->value(), fCaption->checkedId(), fQuality->checkedId(),
          fFrames->isChecked()};
}
