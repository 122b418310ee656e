/*
 * Builds a four-page options window for the contact sheet and turns its widgets into one
 * TSheetOptions on demand. The Size field accepts only digits while typing. Its range is checked
 * when it loses focus, through the event filter. Options() itself falls back to 96 for an
 * out-of-range value, so the renderer never gets an invalid size. Font lists start on the sheet's
 * default family or its installed substitute, and colours come from TColourButton swatches.
 */
#include "thumbnails/sheet_options_window.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/message_box.h"
#include "thumbnails/colour_button.h"
#include "view/dialogs/pg_open_dialog.h"

namespace {

// Sets range, step and start value in one call, in that order, so the start value is clamped into
// the new range.
QSpinBox* Spin(int min, int max, int step, int value, QWidget* parent) {
  auto* s = new QSpinBox(parent);
  s->setRange(min, max);
  s->setSingleStep(step);
  s->setValue(value);
  return s;
}

// The font list starts on the family the sheet's texts are drawn with by
// default: "Arial" when installed, else the family fontconfig puts in its
// place, as vistamo-cli sheet draws without a font option.
QFontComboBox* FontList(QWidget* parent) {
  auto* f = new QFontComboBox(parent);
  const QString wanted = QString::fromStdString(kSheetDefaultFamily);
  int index = f->findText(wanted);
  if (index < 0) index = f->findText(QString::fromStdString(InstalledSheetFamily(kSheetDefaultFamily)));
  // If neither name is listed, the wanted name is still set as the combo text, which FontOf later
  // reads back.
  if (index >= 0)
    f->setCurrentIndex(index);
  else
    f->setCurrentText(wanted);
  return f;
}

TSheetFont FontOf(const QFontComboBox* list, const QSpinBox* size, const TColourButton* colour) {
  const QString family = list->currentText().trimmed();
  // An empty font field falls back to the default family, so a family name is always passed on.
  return TSheetFont{family.isEmpty() ? kSheetDefaultFamily : family.toStdString(), size->value(), colour->Colour()};
}

}  // namespace

bool ValidSheetCellSize(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  // toInt fails on empty or non-numeric text. "" and "12a" are rejected, "30" and "900" pass, and
  // "901" fails the range.
  return ok && v >= 30 && v <= 900;
}

TfrmThumbVisOptions::TfrmThumbVisOptions(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("ThumbVis Options"));
  auto* tabs = new QTabWidget(this);

  auto* basic = new QWidget(tabs);
  auto* bf = new QFormLayout(basic);
  eSize = new QLineEdit(QStringLiteral("96"), basic);
  // Digits only, so no sign or letters can be typed. Empty text is still possible and is caught by
  // the range check.
  eSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), eSize));
  eSize->setToolTip(QStringLiteral("ThumbVis Size (pixels)"));
  // The window watches eSize's events so that leaving the field triggers CheckSize.
  eSize->installEventFilter(this);
  bf->addRow(QStringLiteral("Size"), eSize);
  udCols = Spin(2, 20, 1, 6, basic);
  udCols->setToolTip(QStringLiteral("Number of Columns"));
  bf->addRow(QStringLiteral("Cols"), udCols);
  udHSpace = Spin(5, 100, 5, 20, basic);
  bf->addRow(QStringLiteral("H Spc"), udHSpace);
  udVSpace = Spin(20, 100, 5, 30, basic);
  bf->addRow(QStringLiteral("V Spc"), udVSpace);
  cbtnBGColor = new TColourButton(QStringLiteral("Background Color"), kSheetWhite, basic);
  cbtnFontColor = new TColourButton(QStringLiteral("Text Color"), 0, basic);
  cbtnFontColor->setToolTip(QStringLiteral("Font Color"));
  bf->addRow(cbtnBGColor, cbtnFontColor);
  cbIncFileNames = new QCheckBox(QStringLiteral("Include Filenames"), basic);
  cbIncFileNames->setChecked(true);
  bf->addRow(cbIncFileNames);
  cbAutoSharpen = new QCheckBox(QStringLiteral("Auto Sharpen"), basic);
  cbAutoSharpen->setChecked(true);
  bf->addRow(cbAutoSharpen);
  tbSharpeningFactor = new QSlider(Qt::Horizontal, basic);
  // The Min and Max labels frame this 50 to 100 range, which goes out unchanged as sharpenFactor.
  // The slider starts at the Min end.
  tbSharpeningFactor->setRange(50, 100);
  tbSharpeningFactor->setValue(50);
  auto* sharpenRow = new QHBoxLayout;
  sharpenRow->addWidget(new QLabel(QStringLiteral("Min"), basic));
  sharpenRow->addWidget(tbSharpeningFactor);
  sharpenRow->addWidget(new QLabel(QStringLiteral("Max"), basic));
  bf->addRow(QStringLiteral("Sharpening Factor"), sharpenRow);
  // The slider is enabled only while Auto Sharpen is ticked. It starts ticked, so the slider
  // starts enabled.
  connect(cbAutoSharpen, &QCheckBox::toggled, tbSharpeningFactor, &QWidget::setEnabled);
  tabs->addTab(basic, QStringLiteral("Basic"));

  auto* background = new QWidget(tabs);
  auto* bgf = new QFormLayout(background);
  cbUseBGImage = new QCheckBox(QStringLiteral("Use Image for Background"), background);
  bgf->addRow(cbUseBGImage);
  // This text is passed on as the background path unchanged, placeholder included.
  eBGImage = new QLineEdit(QStringLiteral("None selected..."), background);
  auto* pick = new QPushButton(QStringLiteral("..."), background);
  connect(pick, &QPushButton::clicked, this, &TfrmThumbVisOptions::PickBackground);
  auto* bgRow = new QHBoxLayout;
  bgRow->addWidget(eBGImage);
  bgRow->addWidget(pick);
  bgf->addRow(QStringLiteral("Image File for Background"), bgRow);
  tabs->addTab(background, QStringLiteral("Background"));

  auto* border = new QWidget(tabs);
  auto* bof = new QFormLayout(border);
  cbAddBorder = new QCheckBox(QStringLiteral("Add Border"), border);
  cbAddBorder->setChecked(true);
  cbtnBorderColor = new TColourButton(QStringLiteral("Border Color"), kSheetRed, border);
  bof->addRow(cbAddBorder, cbtnBorderColor);
  cbDropShadow = new QCheckBox(QStringLiteral("Add Shadow"), border);
  cbDropShadow->setChecked(true);
  bof->addRow(cbDropShadow);
  cbBevel = new QCheckBox(QStringLiteral("3D Bevel"), border);
  bof->addRow(cbBevel);
  tabs->addTab(border, QStringLiteral("Border FX"));

  auto* lines = new QWidget(tabs);
  auto* lf = new QFormLayout(lines);
  cbTitle = new QCheckBox(QStringLiteral("Include Title"), lines);
  fcbTitle = FontList(lines);
  cbtnTitleColor = new TColourButton(QString(), kSheetRed, lines);
  udTitleSize = Spin(6, 72, 1, 24, lines);
  // The title and footer texts start from the sheet core's default strings.
  eTitle = new QLineEdit(QString::fromStdString(kSheetDefaultTitle), lines);
  lf->addRow(cbTitle);
  lf->addRow(fcbTitle, cbtnTitleColor);
  lf->addRow(QStringLiteral("Font Size"), udTitleSize);
  lf->addRow(eTitle);
  cbFooter = new QCheckBox(QStringLiteral("Include Footer"), lines);
  fcbFooter = FontList(lines);
  cbtnFooterColor = new TColourButton(QString(), kSheetMaroon, lines);
  udFooterSize = Spin(6, 72, 1, 8, lines);
  eFooter = new QLineEdit(QString::fromStdString(kSheetDefaultFooter), lines);
  lf->addRow(cbFooter);
  lf->addRow(fcbFooter, cbtnFooterColor);
  lf->addRow(QStringLiteral("Font Size"), udFooterSize);
  lf->addRow(eFooter);
  tabs->addTab(lines, QStringLiteral("Title/Footer"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
}

bool TfrmThumbVisOptions::CheckSize() {
  if (ValidSheetCellSize(eSize->text())) return true;
  // Reports, restores 96 and takes the focus back, so leaving the field with a bad value returns
  // the user to it.
  ShowMessage(kInvalidSheetSize, this);
  eSize->setText(QStringLiteral("96"));
  eSize->setFocus();
  return false;
}

bool TfrmThumbVisOptions::eventFilter(QObject* watched, QEvent* event) {
  // The base result is returned, so eSize still receives its focus-out as usual.
  if (watched == eSize && event->type() == QEvent::FocusOut) CheckSize();
  return QWidget::eventFilter(watched, event);
}

TSheetOptions TfrmThumbVisOptions::Options() const {
  TSheetOptions o;
  // Validated again rather than trusting CheckSize, since Options may be read before the field has
  // lost focus. "12" gives 96.
  o.grid.size = ValidSheetCellSize(eSize->text()) ? eSize->text().toInt() : 96;
  o.grid.cols = udCols->value();
  o.grid.hspace = udHSpace->value();
  o.grid.vspace = udVSpace->value();
  o.background = cbtnBGColor->Colour();
  o.textColor = cbtnFontColor->Colour();
  o.fileNames = cbIncFileNames->isChecked();
  o.autoSharpen = cbAutoSharpen->isChecked();
  o.sharpenFactor = tbSharpeningFactor->value();
  o.useBackgroundImage = cbUseBGImage->isChecked();
  // Sent whether or not the background box is ticked. useBackgroundImage tells which applies.
  o.backgroundImage = eBGImage->text().toStdString();
  o.border = cbAddBorder->isChecked();
  o.borderColor = cbtnBorderColor->Colour();
  o.shadow = cbDropShadow->isChecked();
  o.bevel = cbBevel->isChecked();
  o.title = cbTitle->isChecked();
  // Title and footer each get their own family, size and colour from their own widgets.
  o.titleFont = FontOf(fcbTitle, udTitleSize, cbtnTitleColor);
  o.titleText = eTitle->text().toStdString();
  o.footer = cbFooter->isChecked();
  o.footerFont = FontOf(fcbFooter, udFooterSize, cbtnFooterColor);
  o.footerText = eFooter->text().toStdString();
  return o;
}

void TfrmThumbVisOptions::PickBackground() {
  TPGOpenDialog dialog(this);
  dialog.SetStretchMode(smFast);
  // A Backgrounds folder beside the executable is the starting directory when present. Otherwise
  // the dialog keeps its own start.
  const QString backgrounds = QCoreApplication::applicationDirPath() + QStringLiteral("/Backgrounds");
  if (QDir(backgrounds).exists()) dialog.SetInitialDir(backgrounds);
  // A cancelled dialog leaves the previous path.
  if (dialog.Execute()) eBGImage->setText(dialog.FileName());
}
