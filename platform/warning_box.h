// The engine's warnings shown as message boxes on the GUI thread.
#pragma once

#include <functional>
#include <string>

#include "engine/pg_messages.h"

// Points the engine's warning handler at a message box. A warning raised on a
// worker thread waits for the box on the GUI thread (blocking queued call) and
// gets its answer back. Without a QApplication the answer is OK.
void InstallWarningBox();

// The function that actually shows the box (on the GUI thread). Tests replace
// it to answer without a modal box; an empty function restores the box.
using TWarningPresenter = TWarningHandler;
TWarningPresenter SetWarningPresenter(TWarningPresenter presenter);
