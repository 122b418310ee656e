// The screen through the desktop's screenshot portal, for sessions (Wayland)
// where a program may not read the screen itself.
#pragma once

#include <QString>
#include <memory>

class QDBusConnection;
class TPixelGraphic;

// The object path the portal gives the request made by the connection with
// unique name `uniqueName` and handle token `token`: ":1.42" and "t" give
// "/org/freedesktop/portal/desktop/request/1_42/t".
QString PortalRequestPath(const QString& uniqueName, const QString& token);

// Asks the portal on `bus` for a non-interactive screenshot and waits for its
// answer for at most `timeoutMs`. The picture as a 24-bit engine image, or
// null with `reason` saying why (no bus, no portal, refused, timed out, the
// file unreadable). The portal's file is the desktop's and is left alone.
std::unique_ptr<TPixelGraphic> PortalScreenshot(QDBusConnection& bus, QString* reason, int timeoutMs = 30000);
// The same on the session bus.
std::unique_ptr<TPixelGraphic> PortalScreenshot(QString* reason, int timeoutMs = 30000);
