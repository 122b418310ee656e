// Path helpers shared by the windows.
#pragma once

#include <QString>

// Path with the folder separator ("/") appended when it does not end in one.
// An empty path stays empty.
QString IncludeBackslash(const QString& path);

// The extension of a file name without its dot, at most its first three
// characters, upper-cased ("photo.jpeg" gives "JPE", no extension gives "").
QString FileTypeOf(const QString& fileName);

// True for an existing regular file (symbolic links followed). Devices,
// FIFOs and folders are never opened as pictures: reading a FIFO would block.
bool IsRegularFile(const QString& path);
