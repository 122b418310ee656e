// Starting another program without waiting for it, as the external editors
// are started: the program and each argument are separate (no shell ever
// reads them), and arguments keep the bytes of file names that are not
// valid UTF-8.
#pragma once

#include <QString>
#include <QStringList>

// Starts `program` (looked up on PATH when it holds no "/") with `arguments`
// in a session of its own and returns at once. Each argument reaches the
// program as one argument, encoded with EncodeFileName. False, with nothing
// started, when the program cannot be found or executed.
bool StartDetached(const QString& program, const QStringList& arguments);
