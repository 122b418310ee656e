#include "platform/screen_capture.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstring>

#include "engine/pixel_graphic.h"

std::unique_ptr<TPixelGraphic> PixelGraphicFromQImage(const QImage& image) {
  if (image.isNull()) return nullptr;
  const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
  auto graphic = std::make_unique<TPixelGraphic>();
  graphic->SetSize(rgb.width(), rgb.height(), cr24Bit);
  // Both hold blue, green, red bytes per pixel; only the row order differs.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(graphic->ScanLine(y), rgb.constScanLine(y), static_cast<size_t>(rgb.width()) * 3);
  return graphic;
}

std::unique_ptr<TPixelGraphic> CaptureScreen(QString* failure) {
  if (failure) failure->clear();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return nullptr;
  const QPixmap shot = screen->grabWindow(0);
  if (shot.isNull() || shot.width() == 0) {
    if (failure && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
      *failure = QStringLiteral("The desktop did not allow a screen capture");
    return nullptr;
  }
  return PixelGraphicFromQImage(shot.toImage());
}
