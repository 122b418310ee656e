/*
 * Captures the primary screen as a 24-bit engine picture. CaptureScreen grabs through the toolkit,
 * or through a grabber installed with SetScreenGrabber, and falls back to the desktop portal when
 * the grab is empty. When the portal fails too, its reason goes into a failure text worded by
 * session type.
 */
#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "engine/pixel_graphic.h"
#include "platform/portal_screenshot.h"

namespace {

TScreenGrabber& Grabber() {
  // Empty until SetScreenGrabber fills it, so the toolkit's grab is used by default.
  static TScreenGrabber grabber;
  return grabber;
}

QPixmap GrabPrimaryScreen() {
  if (Grabber()) return Grabber()();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the pixmap is null, which sends the capture to the portal.
  return screen ? screen->grabWindow(0) : QPixmap();
}

}  // namespace

std::unique_ptr<TPixelGraphic> PixelGraphicFromQImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  // Any input format is converted first, so the rows can be copied byte for byte.
  const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
  auto graphic = std::make_unique<TPixelGraphic>();
  graphic->SetSize(rgb.width(), rgb.height(), cr24Bit);
  // Both hold blue, green, red bytes per pixel; only the row order differs.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(graphic->ScanLine(y), rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
  return graphic;
}

TCaptureStep CaptureStepAfterGrab(bool grabEmpty, bool /*wayland*/) {
  // Wayland is the usual reason for an empty grab, but any empty grab leaves
  // the portal as the only way left to the screen.
  return grabEmpty ? TCaptureStep::AskPortal : TCaptureStep::UseGrab;
}

QString CaptureFailureText(bool wayland, const QString& reason) {
  QString text = wayland ? QStringLiteral("The desktop did not allow a screen capture")
                         : QStringLiteral("The screen could not be captured");
  if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + QLatin1Char(')');
  return text;
}

bool IsWaylandSession() {
  // A session counts as Wayland when the platform plugin's name says so or WAYLAND_DISPLAY is set.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

std::unique_ptr<TPixelGraphic> CaptureScreen(QString* failure) {
  if (failure) failure->clear();
  const QPixmap shot = GrabPrimaryScreen();
  const bool empty = shot.isNull() || shot.width() == 0 || shot.height() == 0;
  const bool wayland = IsWaylandSession();
  if (CaptureStepAfterGrab(empty, wayland) == TCaptureStep::UseGrab) return PixelGraphicFromQImage(shot.toImage());
  QString reason;
  auto portalShot = PortalScreenshot(&reason);
  // The failure text is written only when the portal gives no picture.
  if (!portalShot && failure) *failure = CaptureFailureText(wayland, reason);
  return portalShot;
}

TScreenGrabber SetScreenGrabber(TScreenGrabber grabber) {
  // As with the question sink, the previous grabber is returned so the caller can restore it.
  TScreenGrabber previous = std::move(Grabber());
  Grabber() = std::move(grabber);
  return previous;
}
