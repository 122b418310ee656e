// The engine's warnings shown as message boxes on the GUI thread.
#pragma once

#include <QPointer>
#include <functional>
#include <string>

#include "engine/pg_messages.h"

class QWidget;

// Points the engine's warning handler at a message box. A warning raised on a
// worker thread waits for the box on the GUI thread (blocking queued call) and
// gets its answer back. Without a QApplication the answer is OK.
void InstallWarningBox();

// While one lives, the engine's warnings raised on its thread belong to
// `owner`: their boxes take its window as parent and show above it (without
// an owner a box goes to the active window, which there may not be right
// after a file dialog closed). Owners nest; the innermost one counts.
class TWarningOwner {
 public:
  explicit TWarningOwner(QWidget* owner);
  ~TWarningOwner();
  TWarningOwner(const TWarningOwner&) = delete;
  TWarningOwner& operator=(const TWarningOwner&) = delete;

 private:
  QPointer<QWidget> fPrevious;
};

// The function that actually shows the box (on the GUI thread). Tests replace
// it to answer without a modal box; an empty function restores the box.
using TWarningPresenter = TWarningHandler;
TWarningPresenter SetWarningPresenter(TWarningPresenter presenter);
