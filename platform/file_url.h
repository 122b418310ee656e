// "file:" URLs of local paths, as drag and drop and the desktop's settings
// carry them. The path's bytes are percent-encoded, so names that are not
// valid UTF-8 travel unchanged.
#pragma once

#include <QString>

class QUrl;

// "file:///..." for an absolute path.
QString FileUrlOfPath(const QString& path);
// The local path of a "file:" URL (no host or "localhost"), its bytes decoded
// with DecodeFileName; "" for any other URL.
QString LocalPathOfUrl(const QUrl& url);
