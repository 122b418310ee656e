/*
 * Turns what a SANE device offers (TScanOffer) into a starting choice, a dialog, a remembered text
 * and a scan request. The remembered text is a "name=value;..." string kept per device under a
 * percent-encoded settings name. StartingChoice parses it with FieldsOf and snaps each number with
 * NearestAllowed, RememberedText writes the choice back the same way, and ScanRequestOf turns the
 * same choice into named options. AskScanSettings runs that chain in order: read the offer, build
 * the start, show the dialog, store the choice, build the request.
 */
#include "editor/scan_settings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace {

const QString kModeName = QStringLiteral("mode");
const QString kResolutionName = QStringLiteral("resolution");

// k indexes the four edges in the order left, top, right, bottom, the same order as
// TScanChoice::area.
QString AreaName(int k) { return QString::fromLatin1(kScanAreaOptions[k]); }

// "name=value;name=value" as a lookup (later names win).
QHash<QString, QString> FieldsOf(const QString& text) {
  QHash<QString, QString> fields;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = part.indexOf(QLatin1Char('='));
    // A part without "=" or with an empty name is skipped; an empty value is kept. Because insert
    // replaces, "mode=Gray;mode=Color" ends up as Color.
    if (eq > 0) fields.insert(part.left(eq), part.mid(eq + 1));
  }
  return fields;
}

bool Takes(const TScanNumber& n, double v) {
  // A list of choices overrides the range, and a value must equal one of them exactly.
  if (!n.choices.isEmpty()) return n.choices.contains(v);
  return v >= n.minimum && v <= n.maximum;
}

// A remembered number the option takes, else its value now; a value now
// outside the device's own bounds (a driver's slip) gives way to `fallback`.
double RememberedNumber(const TScanNumber& n, const QHash<QString, QString>& fields, const QString& name,
                        double fallback) {
  bool ok = false;
  // A missing field reads as an empty string and fails the conversion.
  const double v = fields.value(name).toDouble(&ok);
  // A remembered value is snapped to the nearest allowed value rather than rejected.
  if (ok && std::isfinite(v)) return NearestAllowed(n, v);
  // The fallback is snapped too: -HUGE_VAL and HUGE_VAL clamp to the minimum or maximum, giving
  // the whole area's edge.
  return Takes(n, n.value) ? n.value : NearestAllowed(n, fallback);
}

// A resolution for a device whose own setting is out of its bounds.
constexpr double kUsualResolution = 150;

QString NumberText(const TScanNumber& n, double v) {
  // Whole-numbered options are written rounded; the others keep up to 10 significant digits.
  return n.whole ? QString::number(std::llround(v)) : QString::number(v, 'g', 10);
}

// The box shows two decimals only for a fractional option on a range with a step below 1.
int DecimalsOf(const TScanNumber& n) { return n.whole || n.step >= 1 || !n.choices.isEmpty() ? 0 : 2; }

QDoubleSpinBox* NumberBox(const TScanNumber& n, double value, QWidget* parent) {
  auto* box = new QDoubleSpinBox(parent);
  box->setDecimals(DecimalsOf(n));
  box->setRange(n.minimum, n.maximum);
  // A step of 0 means any value in the range; the box then steps by 1.
  box->setSingleStep(n.step > 0 ? n.step : 1);
  if (!n.unit.isEmpty()) box->setSuffix(QLatin1Char(' ') + n.unit);
  box->setValue(value);
  return box;
}

}  // namespace

// From a list the closest value wins, and on a tie the earlier one is kept because the comparison
// is strict.
double NearestAllowed(const TScanNumber& n, double v) {
  if (!n.choices.isEmpty()) {
    double best = n.choices.front();
    for (double c : n.choices)
      if (std::abs(c - v) < std::abs(best - v)) best = c;
    return best;
  }
  // Using max(minimum, maximum) as the upper bound keeps clamp valid even when a device reports a
  // maximum below its minimum.
  double r = std::clamp(v, n.minimum, std::max(n.minimum, n.maximum));
  // Steps are counted from the minimum and the result is capped at the maximum. For minimum 50,
  // maximum 1200 and step 25, a value of 137 gives round(87 / 25) = 3 steps, which is 125.
  if (n.step > 0) r = std::min(n.minimum + std::round((r - n.minimum) / n.step) * n.step, n.maximum);
  return n.whole ? std::round(r) : r;
}

TScanChoice StartingChoice(const TScanOffer& offer, const QString& remembered) {
  const QHash<QString, QString> fields = FieldsOf(remembered);
  TScanChoice choice;
  choice.mode = offer.mode;
  // The remembered mode is taken only when the device lists it; otherwise the device's current
  // mode stays.
  if (offer.modes.contains(fields.value(kModeName))) choice.mode = fields.value(kModeName);
  // Settings the device does not offer keep their zero defaults.
  if (offer.resolution.offered)
    choice.resolution = RememberedNumber(offer.resolution, fields, kResolutionName, kUsualResolution);
  // An edge out of bounds falls back to the whole area the device scans.
  for (int k = 0; k < 4; ++k)
    if (offer.area[k].offered)
      choice.area[k] = RememberedNumber(offer.area[k], fields, AreaName(k), k < 2 ? -HUGE_VAL : HUGE_VAL);
  return choice;
}

QString RememberedText(const TScanOffer& offer, const TScanChoice& choice) {
  QStringList parts;
  // A mode is written only when the device has modes and one is chosen; the order is mode,
  // resolution, then the four edges.
  if (!offer.modes.isEmpty() && !choice.mode.isEmpty()) parts << kModeName + QLatin1Char('=') + choice.mode;
  if (offer.resolution.offered)
    parts << kResolutionName + QLatin1Char('=') + NumberText(offer.resolution, choice.resolution);
  for (int k = 0; k < 4; ++k)
    if (offer.area[k].offered) parts << AreaName(k) + QLatin1Char('=') + NumberText(offer.area[k], choice.area[k]);
  return parts.join(QLatin1Char(';'));
}

QString ScanSettingsName(const QString& device) {
  // Device names hold ":" and "/", which the settings store reads as its own.
  return QStringLiteral("Scan ") + QString::fromLatin1(QUrl::toPercentEncoding(device));
}

bool ScanAreaUsable(const TScanOffer& offer, const TScanChoice& choice) {
  for (int k = 0; k < 2; ++k)
    if (offer.area[k].offered && offer.area[k + 2].offered && choice.area[k + 2] <= choice.area[k]) return false;
  return true;
}

TScanRequest ScanRequestOf(const QString& device, const TScanOffer& offer, const TScanChoice& choice) {
  TScanRequest request;
  request.device = device;
  // The mode travels in its own field; resolution and edges become name and value options in the
  // order they are appended.
  if (!offer.modes.isEmpty()) request.mode = choice.mode;
  if (offer.resolution.offered)
    request.options.append({kResolutionName, NumberText(offer.resolution, choice.resolution)});
  // The far edges go last: a device may refuse a near edge beyond its far one.
  for (int k : {0, 1, 2, 3})
    if (offer.area[k].offered) request.options.append({AreaName(k), NumberText(offer.area[k], choice.area[k])});
  return request;
}

TScanSettingsDialog::TScanSettingsDialog(const QString& deviceText, const TScanOffer& offer, const TScanChoice& start,
                                         QWidget* parent)
    : QDialog(parent), fOffer(offer) {
  setObjectName(QStringLiteral("TScanSettingsDialog"));
  setWindowTitle(QStringLiteral("Scan Settings"));
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Device:"), new QLabel(deviceText, this));
  if (!offer.modes.isEmpty()) {
    cbMode = new QComboBox(this);
    cbMode->addItems(offer.modes);
    // A start mode that is not listed gives index -1, which is raised to the first mode.
    cbMode->setCurrentIndex(std::max<qsizetype>(0, offer.modes.indexOf(start.mode)));
    form->addRow(QStringLiteral("Mode:"), cbMode);
  }
  if (offer.resolution.offered) {
    if (!offer.resolution.choices.isEmpty()) {
      cbResolution = new QComboBox(this);
      for (double c : offer.resolution.choices) {
        cbResolution->addItem(NumberText(offer.resolution, c) + QLatin1Char(' ') + offer.resolution.unit, c);
        // Exact equality is enough here because StartingChoice already snapped the start to a list
        // value; with no match, the first item, which the combo selects when it is added, stays
        // current.
        if (c == start.resolution) cbResolution->setCurrentIndex(cbResolution->count() - 1);
      }
      form->addRow(QStringLiteral("Resolution:"), cbResolution);
    } else {
      sbResolution = NumberBox(offer.resolution, start.resolution, this);
      form->addRow(QStringLiteral("Resolution:"), sbResolution);
    }
  }
  auto* area = new QGroupBox(QStringLiteral("Scan area"), this);
  auto* edges = new QFormLayout(area);
  const QString captions[4] = {QStringLiteral("Left:"), QStringLiteral("Top:"), QStringLiteral("Right:"),
                               QStringLiteral("Bottom:")};
  for (int k = 0; k < 4; ++k) {
    if (!offer.area[k].offered) continue;
    sbArea[k] = NumberBox(offer.area[k], start.area[k], area);
    edges->addRow(captions[k], sbArea[k]);
    // Each edge change rechecks whether the area is usable.
    connect(sbArea[k], &QDoubleSpinBox::valueChanged, this, &TScanSettingsDialog::AreaChanged);
  }
  Buttons = new QDialogButtonBox(this);
  btnScan = Buttons->addButton(QStringLiteral("Scan"), QDialogButtonBox::AcceptRole);
  btnScan->setDefault(true);
  Buttons->addButton(QDialogButtonBox::Cancel);
  connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  // With no edges offered, the area group is hidden rather than shown empty.
  if (edges->rowCount() > 0)
    layout->addWidget(area);
  else
    area->hide();
  layout->addWidget(Buttons);
  // The first check sets the Scan button's initial state before the dialog is shown.
  AreaChanged();
}

TScanChoice TScanSettingsDialog::Choice() const {
  TScanChoice choice;
  if (cbMode) choice.mode = cbMode->currentText();
  // A list entry's data is already an offered value; a range box value is snapped again, since the
  // box allows values between steps.
  if (cbResolution) choice.resolution = cbResolution->currentData().toDouble();
  if (sbResolution) choice.resolution = NearestAllowed(fOffer.resolution, sbResolution->value());
  for (int k = 0; k < 4; ++k)
    if (sbArea[k]) choice.area[k] = NearestAllowed(fOffer.area[k], sbArea[k]->value());
  return choice;
}

void TScanSettingsDialog::AreaChanged() {
  btnScan->setEnabled(ScanAreaUsable(fOffer, Choice()));
}

bool AskScanSettings(QWidget* parent, const QString& device, TScanRequest* request) {
  TScanOffer offer;
  QString error;
  if (!ReadScanOffer(device, &offer, &error)) {
    ShowMessage(QStringLiteral("Unable to aquire image"), parent);
    return false;
  }
  const QString name = ScanSettingsName(device);
  TScanSettingsDialog dialog(device, offer, StartingChoice(offer, ReadSetting(SettingsKey, name, QString())), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  const TScanChoice choice = dialog.Choice();
  // The choice is stored only when the dialog is accepted, before the request is built from it.
  WriteSetting(SettingsKey, name, RememberedText(offer, choice));
  *request = ScanRequestOf(device, offer, choice);
  return true;
}
