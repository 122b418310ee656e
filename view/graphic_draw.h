// Drawing an engine image with QPainter, stretched without smoothing.
#pragma once

#include <QRect>

class QPainter;
class TPixelGraphic;

// Draws the whole image stretched into `dest` (painter coordinates), mirrored
// on request. Only the part of the image that falls inside `visible` (or the
// painter's clip or device when `visible` is null) is read, so a small view
// of a large image costs as much as the view. Nothing for an empty image or
// an empty rectangle.
void Draw(QPainter& painter, const TPixelGraphic& graphic, const QRect& dest, bool mirrorHorizontal = false,
          bool mirrorVertical = false, const QRect& visible = QRect());
