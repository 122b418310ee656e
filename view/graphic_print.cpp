/*
 * Prints one engine image on one page. PrintJobTitle names the job, PrintPlacement works out where
 * the image lands on the printable area, and Print runs the optional dialog, sets the orientation
 * and draws through Draw. A scoped keeper puts the printer's earlier orientation back whenever
 * Print returns or throws. The overload without a printer reuses one printer object made on its
 * first call, so dialog choices carry over to later prints.
 */
#include "view/graphic_print.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

#include "engine/pixel_graphic.h"
#include "view/graphic_draw.h"
#include "view/view_layout.h"

QString PrintJobTitle(const TPixelGraphic& graphic) {
  // The colour count is 2 to the bit count: 8 bits give 256 and 24 bits give 16777216.
  const quint64 colours = quint64(1) << graphic.BitCount();
  return QStringLiteral("%1 Graphic %2x%3x%4")
      .arg(QGuiApplication::applicationDisplayName())
      .arg(graphic.Width())
      .arg(graphic.Height())
      .arg(colours);
}

QRect PrintPlacement(int imageWidth, int imageHeight, int pageWidth, int pageHeight, int dpiX, int dpiY) {
  // Any non-positive input gives an empty rectangle, and Draw then draws nothing.
  if (imageWidth <= 0 || imageHeight <= 0 || pageWidth <= 0 || pageHeight <= 0 || dpiX <= 0 || dpiY <= 0) return {};
  // A device pixel is 1/dpiX wide and 1/dpiY high: aspectX : aspectY = dpiY : dpiX.
  // The image spans the page's width when it is relatively wider than the
  // page measured on paper (pixel counts times pixel sizes).
  const Extended aspectX = dpiY, aspectY = dpiX;
  const Extended w = imageWidth, h = imageHeight;
  // Example: a 600 x 400 image on a 4000 x 5000 page at 600 x 600 dpi. Since 1.5 >= 0.8, the image
  // spans the full width, the printed height is 400/600*4000 = 2666.67, which rounds to 2667, and
  // the top is (5000-2667)/2 = 1166.
  if (w / h >= (Extended(pageWidth) / pageHeight) * (aspectX / aspectY)) {
    const int printed = static_cast<int>(RoundHalfEven(aspectX * (h / w * pageWidth) / aspectY));
    return QRect(0, (pageHeight - printed) / 2, pageWidth, printed);
  }
  // Otherwise the image spans the full height, and its printed width is scaled by the inverse
  // pixel aspect.
  const int printed = static_cast<int>(RoundHalfEven(aspectY * (w / h * pageHeight) / aspectX));
  return QRect((pageWidth - printed) / 2, 0, printed, pageHeight);
}

namespace {

class TOrientationKeeper {
 public:
  explicit TOrientationKeeper(QPrinter& printer) : fPrinter(printer), fOld(printer.pageLayout().orientation()) {}
  ~TOrientationKeeper() { fPrinter.setPageOrientation(fOld); }

 private:
  QPrinter& fPrinter;
  QPageLayout::Orientation fOld;
};

}  // namespace

bool Print(const TPixelGraphic& graphic, bool showDialog, bool autoOrientation, QWidget* owner, QPrinter& printer) {
  if (graphic.Empty()) return false;
  if (showDialog) {
    QPrintDialog dialog(&printer, owner);
    if (dialog.exec() != QDialog::Accepted) return false;
  }
  // The keeper is made after the dialog, so the orientation it restores is the one chosen there.
  TOrientationKeeper keeper(printer);
  if (autoOrientation && graphic.Width() != graphic.Height())
    printer.setPageOrientation(graphic.Width() > graphic.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(PrintJobTitle(graphic));

  QPainter painter;
  // A printer that cannot be started throws rather than returning false.
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started");
  const QRect place = PrintPlacement(graphic.Width(), graphic.Height(), printer.width(), printer.height(),
                                     printer.logicalDpiX(), printer.logicalDpiY());
  try {
    Draw(painter, graphic, place);
  } catch (...) {
    // The painter is ended before the exception goes on; the keeper still restores the orientation
    // as the stack unwinds.
    painter.end();
    throw;
  }
  // The result is whether ending the painter succeeded.
  return painter.end();
}

bool Print(const TPixelGraphic& graphic, bool showDialog, bool autoOrientation, QWidget* owner) {
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);  // keeps its settings for the run
  return Print(graphic, showDialog, autoOrientation, owner, *printer);
}
