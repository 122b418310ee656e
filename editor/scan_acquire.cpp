/*
 * Picks a scanner, whose name is remembered in a single settings value, and scans one page on a
 * worker thread. AcquirePage starts a TScanThread, feeds a progress dialog from its queued
 * Progress signals and runs a local event loop until the thread's finished signal arrives. Cancel
 * only sets the atomic flag that ScanPage is given, so the scan ends on its own terms. The result
 * and the error are read only after the thread has been waited on.
 */
#include "editor/scan_acquire.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QProgressDialog>

#include "engine/pixel_graphic.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"

namespace {
const QString kDeviceSetting = QStringLiteral("ScanDevice");
}

// Cancelling and waiting ensure the worker no longer runs when the request, result and error it
// uses are destroyed.
TScanThread::~TScanThread() {
  Cancel();
  wait();
}

void TScanThread::run() {
  try {
    // Progress is emitted on the worker thread, so receivers in the GUI thread need a queued
    // connection.
    fResult = ScanPage(fRequest, [this](int percent) { emit Progress(percent); }, fCancel, &fError);
  } catch (const std::exception& e) {
    // An exception in the scan leaves no result, just its message, and never leaves run().
    fResult.reset();
    fError = QString::fromStdString(e.what());
  }
}

// Moves the picture out; a second call returns null.
std::unique_ptr<TPixelGraphic> TScanThread::TakeResult() { return std::move(fResult); }

bool SelectScanDevice(QWidget* parent) {
  const QList<TScanDevice> devices = ListScanDevices();
  if (devices.isEmpty()) {
    ShowMessage(kNoScannerText, parent);
    return false;
  }
  QStringList items;
  int current = 0;
  const QString stored = ReadSetting(SettingsKey, kDeviceSetting, QString());
  for (int i = 0; i < devices.size(); ++i) {
    items << devices[i].name + QStringLiteral(" - ") + devices[i].description;
    // The stored device is preselected when it is still listed; otherwise the first entry is.
    if (devices[i].name == stored) current = i;
  }
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(parent, QStringLiteral("Select Source"), QStringLiteral("Sources:"), items, current, false, &ok);
  if (!ok) return false;
  // The chosen text is mapped back to its device by position; two identical entries resolve to the
  // first.
  WriteSetting(SettingsKey, kDeviceSetting, devices[items.indexOf(chosen)].name);
  return true;
}

QString CurrentScanDevice() {
  const QString stored = ReadSetting(SettingsKey, kDeviceSetting, QString());
  // A stored name is returned without checking that the device is still present.
  if (!stored.isEmpty()) return stored;
  const QList<TScanDevice> devices = ListScanDevices();
  return devices.isEmpty() ? QString() : devices.first().name;
}

std::unique_ptr<TPixelGraphic> AcquirePage(QWidget* parent, const TScanRequest& request, QString* error) {
  TScanThread thread(request);
  QProgressDialog progress(QStringLiteral("Scanning..."), QStringLiteral("Cancel"), 0, 100, parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QObject::connect(&thread, &TScanThread::Progress, &progress, &QProgressDialog::setValue, Qt::QueuedConnection);
  QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&thread] { thread.Cancel(); });
  QEventLoop loop;
  // A queued quit is posted to the loop's thread, so a scan that finishes before exec() starts
  // still ends the loop instead of leaving it waiting.
  QObject::connect(&thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  thread.start();
  loop.exec();
  // Waiting makes sure run() has returned before its result and error are read.
  thread.wait();
  progress.reset();
  if (error) *error = thread.Error();
  return thread.TakeResult();
}
