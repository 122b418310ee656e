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

// Scans one page. Null when nothing came (cancelled, or a failure with its
// text in `error`). `progress` gets 0..100; `cancel` is read between reads.
std::unique_ptr<TPixelGraphic> ScanPage(const TScanRequest& request, const std::function<void(int)>& progress,
                                        const std::atomic<bool>& cancel, QString* error);
