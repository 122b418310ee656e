/*
 * Start queues one Run through the event loop; Run clears the flag before loading, so the load may
 * queue another.
 */
#include "browser/load_file.h"

#include <QMetaObject>

TLoadFile::TLoadFile(std::function<void()> load, QObject* parent) : QObject(parent), fLoad(std::move(load)) {}

void TLoadFile::Start() {
  if (fPending) return;
  fPending = true;
  QMetaObject::invokeMethod(this, &TLoadFile::Run, Qt::QueuedConnection);
}

void TLoadFile::Run() {
  fPending = false;
  if (fLoad) fLoad();
}
