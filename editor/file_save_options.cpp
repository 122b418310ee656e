/*
 * Shows and edits the options the image formats use when reading and writing files: JPEG, WebP,
 * AVIF, PBM/PGM/PPM, TIFF and gamma. Run copies the current options into the controls with Fill,
 * shows the dialog, and after OK writes them back with Store. Radio buttons map to option values
 * through small tables of button and value pairs, and the same pairs are used in both directions.
 * Store returns false when a TIFF resolution edit or the screen gamma does not convert.
 */
#include "editor/file_save_options.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <initializer_list>
#include <utility>

#include "editor/editor_rules.h"
#include "engine/formats/avif/avif.h"
#include "engine/formats/jpeg/jpeg.h"
#include "engine/formats/png/png.h"
#include "engine/formats/pnm/pnm.h"
#include "engine/formats/tiff/tiff.h"
#include "engine/formats/webp/webp.h"
#include "engine/pixel_graphic.h"
#include "platform/message_box.h"
#include "view/dialogs/dlg_buttons.h"

namespace {

using TRadioValues = std::initializer_list<std::pair<QRadioButton*, int>>;

// Checks the button standing for `value` (none when no button does).
void FillRadios(TRadioValues table, int value) {
  // When value matches a button, that button ends checked. For example, TIFFCompression 32773
  // checks the PackBits button.
  for (const auto& [rb, v] : table) {
    rb->setAutoExclusive(false);
    rb->setChecked(v == value);
    rb->setAutoExclusive(true);
  }
}

// The value of the checked button; false when none is checked.
bool StoreRadios(TRadioValues table, int* value) {
  // Returns the first checked button's value. When none is checked, *value and the option it feeds
  // are left unchanged.
  for (const auto& [rb, v] : table)
    if (rb->isChecked()) {
      *value = v;
      return true;
    }
  return false;
}

bool ReadUnsigned(const QLineEdit* edit, std::uint32_t* value) {
  bool ok = false;
  // toUInt refuses signs and fractions. The error message shows the untrimmed text.
  const uint n = edit->text().trimmed().toUInt(&ok);
  if (!ok) {
    ShowErrorMessage(NotAnIntegerMessage(edit->text()), edit->window());
    return false;
  }
  *value = n;
  return true;
}

}  // namespace

TfrmFileSaveOptions::TfrmFileSaveOptions(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("File Save Options"));
  resize(400, 660);
  auto* layout = new QVBoxLayout(this);
  // buttons and texts are walked in parallel, one text for each button in order.
  auto radioPanel = [this](QBoxLayout* into, const QString& caption, std::initializer_list<QRadioButton**> buttons,
                           std::initializer_list<const char*> texts) {
    auto* box = new QGroupBox(caption, this);
    auto* row = new QHBoxLayout(box);
    // Each panel has its own group, so choosing a button in one panel does not clear the others.
    auto* group = new QButtonGroup(box);
    auto text = texts.begin();
    for (QRadioButton** b : buttons) {
      *b = new QRadioButton(QString::fromUtf8(*text++), box);
      row->addWidget(*b);
      group->addButton(*b);
    }
    into->addWidget(box);
  };

  auto* jpg = new QGroupBox(QStringLiteral("JPG"), this);
  auto* jpgLayout = new QVBoxLayout(jpg);
  radioPanel(jpgLayout, QStringLiteral("Write"), {&JPEGWIntFastRB, &JPEGWIntPreciseRB, &JPEGWFloatRB},
             {"Integer, fast", "Integer, precise", "Floating point"});
  radioPanel(jpgLayout, QStringLiteral("Read"), {&JPEGRIntFastRB, &JPEGRIntPreciseRB, &JPEGRFloatRB},
             {"Integer, fast", "Integer, precise", "Floating point"});
  auto* quality = new QLabel(QStringLiteral("Image Quality"), jpg);
  quality->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
  jpgLayout->addWidget(quality);
  auto* slider = new QHBoxLayout;
  tbImageQuality = new QSlider(Qt::Horizontal, jpg);
  // The lowest value is 1, so the JPEG quality stored is never 0. Both ends fit the 8-bit option
  // it is stored in.
  tbImageQuality->setRange(1, 100);
  slider->addWidget(new QLabel(QStringLiteral("Lowest"), jpg));
  slider->addWidget(tbImageQuality);
  slider->addWidget(new QLabel(QStringLiteral("Highest"), jpg));
  jpgLayout->addLayout(slider);
  JPEGWProgressiveCB = new QCheckBox(QStringLiteral("Progressive"), jpg);
  jpgLayout->addWidget(JPEGWProgressiveCB);
  layout->addWidget(jpg);

  // Today's formats: one row each, a quality bar like the JPEG one.
  auto* modern = new QGroupBox(QStringLiteral("WebP, AVIF"), this);
  auto* modernLayout = new QVBoxLayout(modern);
  auto qualityRow = [&](const QString& caption) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, modern));
    row->addWidget(new QLabel(QStringLiteral("Lowest"), modern));
    auto* bar = new QSlider(Qt::Horizontal, modern);
    // The WebP and AVIF bars allow 0, unlike the JPEG bar. 100 still fits in 8 bits.
    bar->setRange(0, 100);
    row->addWidget(bar);
    row->addWidget(new QLabel(QStringLiteral("Highest"), modern));
    modernLayout->addLayout(row);
    return bar;
  };
  WEBPQualityTB = qualityRow(QStringLiteral("WebP Quality"));
  WEBPLosslessCB = new QCheckBox(QStringLiteral("WebP Lossless (the quality sets the effort)"), modern);
  modernLayout->addWidget(WEBPLosslessCB);
  AVIFQualityTB = qualityRow(QStringLiteral("AVIF Quality"));
  layout->addWidget(modern);

  auto* pxm = new QGroupBox(QStringLiteral("PBM, PGM, PPM"), this);
  auto* pxmLayout = new QVBoxLayout(pxm);
  radioPanel(pxmLayout, QString(), {&PXMBinaryRB, &PXMASCIIRB}, {"Write binary", "Write ASCII"});
  layout->addWidget(pxm);

  auto* tif = new QGroupBox(QStringLiteral("TIF"), this);
  auto* tifLayout = new QVBoxLayout(tif);
  radioPanel(tifLayout, QStringLiteral("Write compression"), {&TIFFCompNoneRB, &TIFFCompPackBitsRB}, {"None", "PackBits"});
  radioPanel(tifLayout, QStringLiteral("Write true color as "), {&TIFFRGBRB, &TIFFCMYKRB}, {"RGB", "CMYK"});
  radioPanel(tifLayout, QStringLiteral("Grayscale (2, 16, 256)"), {&TIFFBlackIsZeroRB, &TIFFWhiteIsZeroRB},
             {"BlackIsZero", "WhiteIsZero"});
  radioPanel(tifLayout, QStringLiteral("Byte order"), {&TIFFByteOrderIRB, &TIFFByteOrderMRB}, {"I", "M"});
  radioPanel(tifLayout, QStringLiteral("Resolution"), {&TIFFResNoneRB, &TIFFResInchRB, &TIFFResCentimeterRB},
             {"No unit", "Inch", "Centimeter"});
  auto fraction = [&](const QString& caption, QLineEdit** n, QLineEdit** d) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption, tif));
    *n = new QLineEdit(tif);
    *d = new QLineEdit(tif);
    row->addWidget(*n);
    row->addWidget(new QLabel(QStringLiteral("/"), tif));
    row->addWidget(*d);
    tifLayout->addLayout(row);
  };
  fraction(QStringLiteral("Horiz.:"), &TIFFResHorizNEdit, &TIFFResHorizDEdit);
  fraction(QStringLiteral("Vert.:"), &TIFFResVertNEdit, &TIFFResVertDEdit);
  layout->addWidget(tif);

  auto* general = new QGroupBox(QStringLiteral("General"), this);
  auto* generalLayout = new QVBoxLayout(general);
  WriteGammaCB = new QCheckBox(QStringLiteral("Write Gamma"), general);
  generalLayout->addWidget(WriteGammaCB);
  auto* gammaRow = new QHBoxLayout;
  gammaRow->addWidget(new QLabel(QStringLiteral("Screen Gamma"), general));
  ScreenGammaEdit = new QLineEdit(general);
  gammaRow->addWidget(ScreenGammaEdit);
  generalLayout->addLayout(gammaRow);
  GammaCorrectionOnReadCB = new QCheckBox(QStringLiteral("Gamma correction on read"), general);
  generalLayout->addWidget(GammaCorrectionOnReadCB);
  layout->addWidget(general);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  AddOkCancelButtons(*this, *buttons);
  layout->addLayout(buttons);
}

void TfrmFileSaveOptions::Fill() {
  FillRadios({{JPEGWIntFastRB, JDCT_IFAST}, {JPEGWIntPreciseRB, JDCT_ISLOW}, {JPEGWFloatRB, JDCT_FLOAT}},
             JPEGWriteDCTMethod);
  FillRadios({{JPEGRIntFastRB, JDCT_IFAST}, {JPEGRIntPreciseRB, JDCT_ISLOW}, {JPEGRFloatRB, JDCT_FLOAT}},
             JPEGReadDCTMethod);
  tbImageQuality->setValue(JPEGQuality);
  JPEGWProgressiveCB->setChecked(JPEGProgressive);
  WEBPQualityTB->setValue(WEBPQuality);
  WEBPLosslessCB->setChecked(WEBPLossless);
  AVIFQualityTB->setValue(AVIFQuality);
  // The binary and ASCII format choice is a bool, mapped to 1 and 0 for the table.
  FillRadios({{PXMBinaryRB, 1}, {PXMASCIIRB, 0}}, PxMWriteBinary ? 1 : 0);
  // These are the values stored into TIFFCompression by Store, with the same pairs.
  FillRadios({{TIFFCompNoneRB, 1}, {TIFFCompPackBitsRB, 32773}}, TIFFCompression);
  FillRadios({{TIFFRGBRB, 0}, {TIFFCMYKRB, 1}}, TIFFWriteCMYK ? 1 : 0);
  FillRadios({{TIFFBlackIsZeroRB, 0}, {TIFFWhiteIsZeroRB, 1}}, TIFFWhiteIsZero ? 1 : 0);
  FillRadios({{TIFFByteOrderIRB, 0}, {TIFFByteOrderMRB, 1}}, TIFFByteOrderMotorola ? 1 : 0);
  FillRadios({{TIFFResNoneRB, 0}, {TIFFResInchRB, 1}, {TIFFResCentimeterRB, 2}}, TIFFResolutionUnit);
  TIFFResHorizNEdit->setText(QString::number(TIFFXResolutionNum));
  TIFFResHorizDEdit->setText(QString::number(TIFFXResolutionDen));
  TIFFResVertNEdit->setText(QString::number(TIFFYResolutionNum));
  TIFFResVertDEdit->setText(QString::number(TIFFYResolutionDen));
  WriteGammaCB->setChecked(PNGWriteGamma);
  // Fifteen significant digits, so Store reads back the same gamma when the text is left alone.
  ScreenGammaEdit->setText(QString::number(static_cast<double>(DisplayGamma), 'g', 15));
  GammaCorrectionOnReadCB->setChecked(GammaCorrection);
}

bool TfrmFileSaveOptions::Store() {
  // One scratch value is shared by all StoreRadios calls. Each call overwrites it only when it
  // finds a checked button.
  int v = 0;
  if (StoreRadios({{JPEGWIntFastRB, JDCT_IFAST}, {JPEGWIntPreciseRB, JDCT_ISLOW}, {JPEGWFloatRB, JDCT_FLOAT}}, &v))
    JPEGWriteDCTMethod = static_cast<J_DCT_METHOD>(v);
  // Options before the edits below are written immediately. They stay written even when a later
  // edit fails and Store returns false.
  JPEGQuality = static_cast<std::uint8_t>(tbImageQuality->value());
  JPEGProgressive = JPEGWProgressiveCB->isChecked();
  WEBPQuality = static_cast<std::uint8_t>(WEBPQualityTB->value());
  WEBPLossless = WEBPLosslessCB->isChecked();
  AVIFQuality = static_cast<std::uint8_t>(AVIFQualityTB->value());
  if (StoreRadios({{JPEGRIntFastRB, JDCT_IFAST}, {JPEGRIntPreciseRB, JDCT_ISLOW}, {JPEGRFloatRB, JDCT_FLOAT}}, &v))
    JPEGReadDCTMethod = static_cast<J_DCT_METHOD>(v);
  // Read from the binary button alone, so no checked button means ASCII.
  PxMWriteBinary = PXMBinaryRB->isChecked();
  if (StoreRadios({{TIFFCompNoneRB, 1}, {TIFFCompPackBitsRB, 32773}}, &v)) TIFFCompression = v;
  if (StoreRadios({{TIFFByteOrderIRB, 0}, {TIFFByteOrderMRB, 1}}, &v)) TIFFByteOrderMotorola = v != 0;
  if (StoreRadios({{TIFFRGBRB, 0}, {TIFFCMYKRB, 1}}, &v)) TIFFWriteCMYK = v != 0;
  if (StoreRadios({{TIFFBlackIsZeroRB, 0}, {TIFFWhiteIsZeroRB, 1}}, &v)) TIFFWhiteIsZero = v != 0;
  if (StoreRadios({{TIFFResNoneRB, 0}, {TIFFResInchRB, 1}, {TIFFResCentimeterRB, 2}}, &v)) TIFFResolutionUnit = v;
  // Stops at the first edit that is not a whole number and shows its message. The resolutions
  // before it keep their new values.
  for (const auto& [edit, option] : {std::pair{TIFFResHorizNEdit, &TIFFXResolutionNum},
                                     std::pair{TIFFResHorizDEdit, &TIFFXResolutionDen},
                                     std::pair{TIFFResVertNEdit, &TIFFYResolutionNum},
                                     std::pair{TIFFResVertDEdit, &TIFFYResolutionDen}})
    if (!ReadUnsigned(edit, option)) return false;
  PNGWriteGamma = WriteGammaCB->isChecked();
  double gamma = 0;
  QString error;
  // Gamma correction on read keeps its old value when the gamma text is refused.
  if (!ReadFloat(ScreenGammaEdit->text(), &gamma, &error)) {
    ShowErrorMessage(error, this);
    return false;
  }
  DisplayGamma = gamma;
  GammaCorrection = GammaCorrectionOnReadCB->isChecked();
  return true;
}

// False after Cancel, with nothing stored. After OK it is false when Store refused an edit, and by
// then the dialog has already closed.
bool TfrmFileSaveOptions::Run() {
  Fill();
  // Fill runs on every call, so controls left changed after Cancel are reset the next time the
  // dialog opens.
  if (exec() != QDialog::Accepted) return false;
  return Store();
}
