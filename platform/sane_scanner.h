// Scanners through SANE: whether the library starts, the devices it finds,
// and one page scanned from a device into an engine picture (no file in
// between). A scan may run on a worker thread; Cancel is a flag it checks
// between reads.
#pragma once

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class TPixelGraphic;

struct TScanDevice {
  QString name;         // what ScanPage takes
  QString description;  // vendor, model and type, for the choice list
};

// True when SANE started (asked once, then remembered).
bool ScannerAvailable();

// The devices SANE finds now (local ones and those on the network).
QList<TScanDevice> ListScanDevices();

struct TScanRequest {
  QString device;
  QString mode;  // "Color", "Gray", "Lineart"...; empty: the device's own setting
  // Further string and number options by name (for instance the test
  // device's "test-picture" or "depth"); those the device lacks are skipped.
  QList<QPair<QString, QString>> options;
};

// A number a device takes (its resolution, an edge of its scan area): the
// value it holds now and the values it accepts, a range or a list.
struct TScanNumber {
  bool offered = false;  // the device has the option and lets it be set
  bool whole = false;    // an integer option (else fixed point)
  double value = 0;
  double minimum = 0, maximum = 0, step = 0;  // a range; step 0: any value in it
  QList<double> choices;                      // or only these values
  QString unit;                               // "dpi", "mm", "px" or ""
};

// What a device offers for the settings asked before a scan.
struct TScanOffer {
  QStringList modes;  // "Color", "Gray", "Lineart"...; empty when it has no choice
  QString mode;
  TScanNumber resolution;
  TScanNumber area[4];  // the edges tl-x, tl-y, br-x, br-y
};
// The option names of the four edges, in the order of TScanOffer::area.
extern const char* const kScanAreaOptions[4];

// Opens the device and reads what it offers; false with the reason when it
// cannot be opened.
bool ReadScanOffer(const QString& device, TScanOffer* offer, QString* error);

// Scans one page. Null when nothing came (cancelled, or a failure with its
// text in `error`). `progress` gets 0..100; `cancel` is read between reads.
std::unique_ptr<TPixelGraphic> ScanPage(const TScanRequest& request, const std::function<void(int)>& progress,
                                        const std::atomic<bool>& cancel, QString* error);
