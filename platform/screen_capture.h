// A picture of the whole primary screen as a 24-bit engine image.
#pragma once

#include <QString>
#include <memory>

class QImage;
class TPixelGraphic;

// A 24-bit engine image of `image`'s size and pixels (null for a null image).
std::unique_ptr<TPixelGraphic> PixelGraphicFromQImage(const QImage& image);

// The screen grabbed whole; null when nothing came back. When the desktop
// refuses the grab (a Wayland session gives back nothing), `failure` says so;
// other failures leave it empty.
std::unique_ptr<TPixelGraphic> CaptureScreen(QString* failure);
