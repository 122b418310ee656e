// Engine images seen through QImage: views over their own pixel memory where
// Qt has a matching format, small copies where it has not.
#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include "engine/pixel_graphic.h"

// The image's colour table as opaque Qt colours (ColorTableSize entries).
QList<QRgb> QtColorTable(const TPixelGraphic& graphic);

// A QImage over the image's own pixel memory (never written through it) in
// memory order, so row 0 of the result is the image's bottom row:
// Format_BGR888 for 24 bit, Format_Indexed8 and Format_Mono with the colour
// table. Null for an empty image and for 4 bit, which Qt cannot address.
// Valid while the image keeps its pixel memory and palette.
QImage WrapBottomUp(const TPixelGraphic& graphic);

// Image rows [top, bottom) and columns [left, right) as a new Format_Indexed8
// image in memory order (bottom row first). Used for 4-bit images.
QImage Indexed8BottomUp(const TPixelGraphic& graphic, const QRect& part);

// A top-down copy of the whole image: BGR888 for 24 bit, Indexed8 with the
// colour table for paletted images. Null when empty.
QImage ToQImage(const TPixelGraphic& graphic);
