// Printing an engine image on one page.
#pragma once

#include <QRect>
#include <QString>

class QPrinter;
class QWidget;
class TPixelGraphic;

// The print job's title: the application's name, " Graphic ", then width x
// height x colour count ("Vistamo Graphic 640x480x256").
QString PrintJobTitle(const TPixelGraphic& graphic);

// Where the image goes on a printable area of pageWidth x pageHeight device
// pixels with dpiX x dpiY resolution: the whole width or the whole height,
// centred across the other, keeping the image's proportions on paper.
QRect PrintPlacement(int imageWidth, int imageHeight, int pageWidth, int pageHeight, int dpiX, int dpiY);

// Prints the image on `printer`, scaled to the page. With `showDialog` the
// print dialog (owned by `owner`) comes first and Cancel ends the call. With
// `autoOrientation` a landscape image prints landscape and a portrait one
// portrait; the printer's orientation is restored afterwards, also on
// failure. Returns false when nothing was printed.
bool Print(const TPixelGraphic& graphic, bool showDialog, bool autoOrientation, QWidget* owner, QPrinter& printer);
// The same on the program's default printer.
bool Print(const TPixelGraphic& graphic, bool showDialog, bool autoOrientation, QWidget* owner);
