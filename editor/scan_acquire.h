// The editor's scanning: the device choice (kept in the settings) and one
// page scanned on a worker thread behind a progress dialog with Cancel. The
// picture comes back to the GUI thread by a queued signal.
#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <memory>

#include "platform/sane_scanner.h"

class QWidget;
class TPixelGraphic;

class TScanThread : public QThread {
  Q_OBJECT
 public:
  explicit TScanThread(TScanRequest request, QObject* parent = nullptr) : QThread(parent), fRequest(std::move(request)) {}
  ~TScanThread() override;
  void Cancel() { fCancel = true; }
  std::unique_ptr<TPixelGraphic> TakeResult();
  const QString& Error() const { return fError; }

 signals:
  void Progress(int percent);

 protected:
  void run() override;

 private:
  TScanRequest fRequest;
  std::atomic<bool> fCancel{false};
  std::unique_ptr<TPixelGraphic> fResult;
  QString fError;
};

// Said when a scan or the choice of a device finds no scanner at all.
inline const QString kNoScannerText = QStringLiteral("No scanner was found.");

// "Select...": the devices SANE finds in a choice list; the chosen one is
// stored. False when there is none (after saying so) or the user cancels.
bool SelectScanDevice(QWidget* parent);
// The stored device, else the first one SANE finds ("" when none).
QString CurrentScanDevice();

// "Acquire...": scans one page modally with progress and Cancel. Null when
// cancelled or failed (`error` then says why; empty for Cancel).
std::unique_ptr<TPixelGraphic> AcquirePage(QWidget* parent, const TScanRequest& request, QString* error);
