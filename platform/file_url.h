// "file:" URLs of local paths, as drag and drop and the desktop's settings
// carry them. The path's bytes are percent-encoded, so names that are not
// valid UTF-8 travel unchanged.
#pragma once

#include <QString>

class QUrl;

// "file:///..." for an absolute path, written exactly as GLib's
// g_filename_to_uri writes it: each byte outside the unreserved characters
// and ! $ & ' ( ) * + , : = @ / percent-encoded (upper-case hex).
QString FileUrlOfPath(const QString& path);
// The local path of a "file:" URL (no host or "localhost"), its bytes decoded
// with DecodeFileName; "" for any other URL.
QString LocalPathOfUrl(const QUrl& url);
