// Path helpers shared by the windows.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QObject;

// Path with the folder separator ("/") appended when it does not end in one.
// An empty path stays empty.
QString IncludeBackslash(const QString& path);

// The extension of a file name without its dot, upper-cased ("photo.avif"
// gives "AVIF", no extension gives ""); ".jpeg" and ".tiff" keep the three
// letters they always had ("JPE", "TIF").
QString FileTypeOf(const QString& fileName);

// True for an existing regular file (symbolic links followed). Devices,
// FIFOs and folders are never opened as pictures: reading a FIFO would block.
bool IsRegularFile(const QString& path);

// File names are bytes on Linux, and not every name is valid UTF-8 (a name
// written on a Latin-1 system). Qt's own decoding turns such bytes into
// U+FFFD and the file can no longer be opened, so names cross into QString
// through these two: valid UTF-8 decodes as usual, every other byte becomes
// the lone surrogate U+DC80 + byte, and encoding turns it back into that
// byte. Everything that opens, stats or lists a file uses the encoded bytes.
QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);
// The name as the user reads it: undecodable bytes show as U+FFFD.
QString DisplayFileName(const QString& name);

// Opens an existing regular file for reading by its (encoded) name, without
// blocking on a FIFO or device; null when it is not a regular file or cannot
// be opened. For Qt readers that take a device (movies, image readers).
QFile* OpenRegularFile(const QString& path, QObject* parent = nullptr);
// The size of a regular file in bytes; -1 when there is none.
qint64 RegularFileSize(const QString& path);
