// A picture of the whole primary screen as a 24-bit engine image.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class QImage;
class QPixmap;
class TPixelGraphic;

// A 24-bit engine image of `image`'s size and pixels (null for a null image).
std::unique_ptr<TPixelGraphic> PixelGraphicFromQImage(const QImage& image);

// What a capture does after the screen grab.
enum class TCaptureStep { UseGrab, AskPortal };
// An empty grab (Wayland gives nothing back; so may a locked-down X server)
// is worth asking the desktop portal about.
TCaptureStep CaptureStepAfterGrab(bool grabEmpty, bool wayland);
// The message when neither the grab nor the portal gave a picture.
QString CaptureFailureText(bool wayland, const QString& reason);
// The session is a Wayland one (by Qt's platform or the environment).
bool IsWaylandSession();

// The screen grabbed whole, else through the desktop portal; null when neither
// gave a picture, with `failure` saying so and why.
std::unique_ptr<TPixelGraphic> CaptureScreen(QString* failure);

// Replaces the screen grab (null restores it) and returns the previous one,
// for tests that need a desktop that gives nothing back.
using TScreenGrabber = std::function<QPixmap()>;
TScreenGrabber SetScreenGrabber(TScreenGrabber grabber);
