// Long file work (a copy across file systems) off the GUI thread: the window
// keeps painting, and a progress box with "Cancel" appears when the work
// takes longer than a moment.
#pragma once

#include <QString>
#include <functional>

#include "files/file_ops.h"

class QWidget;

// Runs `work` on a worker thread and returns when it has ended; an exception
// of the work is raised again here. While the work is short no box shows and
// the user's input waits; after 400 ms a modal progress box (`label`,
// "Cancel") follows `progress`, and "Cancel" sets its cancel flag.
void RunFileTask(QWidget* parent, const QString& label, const std::function<void(TCopyProgress&)>& work);
