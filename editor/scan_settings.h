// The settings asked before a scan: the device's mode, resolution and scan
// area, in a small dialog that starts from what the user chose last time for
// that device. The choices as plain functions (what a device takes, what is
// remembered, the request they make) and the dialog over them.
#pragma once

#include <QDialog>
#include <QString>

#include "platform/sane_scanner.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QPushButton;

struct TScanChoice {
  QString mode;
  double resolution = 0;
  double area[4] = {0, 0, 0, 0};  // left, top, right, bottom edges, as TScanOffer::area
};

// The value nearest to `v` that the number takes: the closest of its
// choices, or `v` limited to its range and put on its steps.
double NearestAllowed(const TScanNumber& number, double v);

// What the dialog starts with: the device's settings now, where the user's
// last choice for that device (`remembered`, as RememberedText wrote it)
// names a mode the device has or a number it takes, that instead. A
// setting the device holds outside its own bounds starts at 150 dpi, or at
// the edge of the whole area.
TScanChoice StartingChoice(const TScanOffer& offer, const QString& remembered);

// The choice as it is stored ("mode=Gray;resolution=150;tl-x=0;..."), only
// the settings the device offers.
QString RememberedText(const TScanOffer& offer, const TScanChoice& choice);

// The settings value that keeps the choice of `device`.
QString ScanSettingsName(const QString& device);

// The area has room: each right and bottom edge beyond its left and top one.
bool ScanAreaUsable(const TScanOffer& offer, const TScanChoice& choice);

// The scan request for `device`: its mode, resolution and edges, only those
// it offers; whole-numbered options get whole numbers.
TScanRequest ScanRequestOf(const QString& device, const TScanOffer& offer, const TScanChoice& choice);

// "Scan Settings": mode, resolution and scan area of one device; "Scan"
// stays disabled while the area is empty.
class TScanSettingsDialog : public QDialog {
  Q_OBJECT
 public:
  TScanSettingsDialog(const QString& deviceText, const TScanOffer& offer, const TScanChoice& start,
                      QWidget* parent = nullptr);

  TScanChoice Choice() const;

  QComboBox* cbMode = nullptr;             // null without a mode to choose
  QComboBox* cbResolution = nullptr;       // a device with a list of resolutions
  QDoubleSpinBox* sbResolution = nullptr;  // or one with a range
  QDoubleSpinBox* sbArea[4] = {nullptr, nullptr, nullptr, nullptr};  // null where not offered
  QDialogButtonBox* Buttons = nullptr;
  QPushButton* btnScan = nullptr;

 private:
  void AreaChanged();
  TScanOffer fOffer;
};

// Reads what `device` offers, asks, stores the choice for the device and
// fills `request`. False when the user cancels; a device that cannot be
// opened says "Unable to aquire image".
bool AskScanSettings(QWidget* parent, const QString& device, TScanRequest* request);
