/*
 * Prints album entries in a grid of frames on a QPrinter. PrintAlbum measures the paper in device
 * pixels, gets the frame rectangles from ComputeFrames, and walks the entries, passing each with
 * its frame to DrawEntry, which loads, rotates, scales and draws the picture and its caption. The
 * page number is drawn as each page starts. A failed entry adds a message to the result and
 * printing goes on with the next frame.
 */
#include "albums/album_print.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include "albumcore/frame_layout.h"
#include "engine/pixel_graphic.h"
#include "platform/graphic_qimage.h"
#include "thumbcore/thumb_picture.h"

namespace {

// Colour values hold red in the low byte, green in the next and blue in the third, so 0x0000FF
// gives pure red.
QColor QtColour(std::int32_t colour) {
  const auto c = static_cast<std::uint32_t>(colour);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QFont CaptionFont(const TAlbumFont& f) {
  QFont font(QString::fromStdString(f.name));
  // Sizes below one point are raised to one, since a point size must be positive.
  font.setPointSize(std::max(1, f.size));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  return font;
}

// "Page N" at the bottom right, its baseline 0.75 inch above the page's
// bottom edge, in the page number's font (13 pixels of a 96-dpi screen).
void DrawPageNumber(QPainter& painter, QPrinter& printer, int page, const TPageGeometry& g) {
  painter.save();
  QFont font("Times New Roman");
  // At 600 dpi this is 13 × 600 / 96 = 81.25, giving 81 pixels; never less than one pixel.
  font.setPixelSize(std::max(1, RoundEven(13.0 * g.dpiY / 96)));
  font.setItalic(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QString text = QStringLiteral("Page %1").arg(page);
  const int right = g.pageWidth - RoundEven(g.dpiX * g.marginRight);
  const int baseline = g.pageHeight - RoundEven(g.dpiY * 0.75);
  // The advance is measured with the printer's metrics so the text's right end lands on the right
  // margin.
  painter.drawText(right - QFontMetrics(font, &printer).horizontalAdvance(text), baseline, text);
  painter.restore();
}

// One entry into `frame`; false with the reason when its picture cannot be had.
bool DrawEntry(QPainter& painter, QPrinter& printer, const TAlbumEntry& entry, const TFrameRect& frame,
               const TAlbumPrintSettings& s, const TPageGeometry& g, std::string& error) {
  TPixelGraphic loaded;
  loaded.ReadWarningAction = pgwaIgnore;
  // A JPEG is decoded at 1/2, 1/4 or 1/8 when that still covers the work
  // image of the whole frame; the aspect ratio comes from the file's size.
  const TFrameRect room{0, 0, std::max(1, frame.Width() - 2 * s.border), std::max(1, frame.Height() - 2 * s.border)};
  const TWorkSize most = WorkImageSize(room, g.dpiX, g.dpiY, s.quality);
  TThumbSource source;
  try {
    // The longer side of the largest work image bounds the decode size.
    source = LoadThumbnailSource(entry.file, TThumbRule::Sheet, std::max(most.width, most.height), loaded);
  } catch (const std::exception& e) {
    error = "Can't load graphic file " + entry.file;
    return false;
  }
  TPixelGraphic rotated;
  TPixelGraphic* picture = &loaded;
  int width = source.fileWidth, height = source.fileHeight;
  // An odd number of quarter turns swaps the sides so the layout fits the turned picture.
  if (entry.rotation & 1) std::swap(width, height);
  if (entry.rotation & 3) {
    try {
      // Turns 90 degrees per quarter turn; only the low two bits count, so a rotation of 5 acts as
      // 1.
      rotated.Rotate(true, loaded, 90.0 * (entry.rotation & 3));
    } catch (const std::exception&) {
      error = "Error Rotating Image";
      return false;
    }
    picture = &rotated;
  }
  const bool captioned = s.captionOption == 1 || s.captionOption == 2;
  // The caption's line in the printer's own pixels: its font is in points.
  const QFontMetrics fm(painter.font(), &printer);
  // Without a caption the line height is 0, leaving the whole inner frame to the picture; the gap
  // is a quarter line, at least one pixel.
  const TFramedEntry placed =
      LayoutFrame(frame, width, height, s.border, captioned ? fm.height() : 0, std::max(1, fm.height() / 4));
  const TFrameRect& r = placed.picture;
  if (s.printFrames) painter.drawRect(QRect(frame.left, frame.top, frame.Width(), frame.Height()));
  // A picture left with no width by the layout is skipped, while the outline and caption are still
  // drawn.
  if (r.Width() > 0) {
    const TWorkSize work = WorkImageSize(r, g.dpiX, g.dpiY, s.quality);
    TPixelGraphic scaled;
    // Quality 0 uses the fast stretch, 1 and 2 the precise one; the quality also sets the work
    // image size.
    scaled.StretchMode = s.quality == 0 ? smFast : smPrecise;
    try {
      scaled.SetSize(work.width, work.height, cr24Bit);
      // Scales the loaded or rotated picture into the work image of the size just set.
      scaled.CopyFrom(*picture);
    } catch (const std::exception&) {
      error = "Can't load graphic file " + entry.file;
      return false;
    }
    painter.drawImage(QRect(r.left, r.top, r.Width(), r.Height()), ToQImage(scaled));
  }
  if (captioned) {
    const QString text = s.captionOption == 1 ? QFileInfo(QString::fromStdString(entry.file)).fileName()
                                              : QString::fromStdString(entry.caption);
    const TFrameRect& c = placed.caption;
    const QRect line(c.left, c.top, c.Width(), c.Height());
    // A caption wider than the frame ends in "…" rather than running into its neighbour.
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                     fm.elidedText(text, Qt::ElideRight, line.width()));
  }
  return true;
}

}  // namespace

TAlbumPrintResult PrintAlbum(QPrinter& printer, const std::vector<TAlbumEntry>& entries,
                             const TAlbumPrintSettings& s, const std::function<bool(int, int)>& progress) {
  TAlbumPrintResult result;
  // Full-page mode puts the painter's origin at the paper's corner, matching the paperRect and
  // margins the frames are computed from.
  printer.setFullPage(true);
  const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
  TPageGeometry g;
  g.dpiX = printer.logicalDpiX();
  g.dpiY = printer.logicalDpiY();
  g.pageWidth = paper.width();
  g.pageHeight = paper.height();
  g.marginLeft = g.marginRight = g.marginTop = g.marginBottom = kAlbumMarginInches;
  // The same frames serve every page; i below indexes them within the current page.
  const std::vector<TFrameRect> frames = ComputeFrames(g, s.cols, s.rows);

  QPainter painter;
  // When the painter cannot start, the result has no pages and only this error.
  if (!painter.begin(&printer)) {
    result.errors.push_back("The printer could not be started");
    return result;
  }
  // The caption font and colour are set once and used by every DrawEntry call.
  if (s.captionOption != 0) {
    painter.setFont(CaptionFont(s.font));
    painter.setPen(QtColour(s.font.colour));
  }
  // Page 1 is always begun, so an empty album still prints one numbered page.
  result.pages = 1;
  DrawPageNumber(painter, printer, 1, g);
  std::size_t i = 0;
  const int total = static_cast<int>(entries.size());
  for (int j = 0; j < total; ++j) {
    std::string error;
    if (!DrawEntry(painter, printer, entries[std::size_t(j)], frames[i], s, g, error)) result.errors.push_back(error);
    ++i;
    // Stopping happens after the entry just drawn; no further page is begun.
    if (progress && !progress(j + 1, total)) {
      result.stopped = true;
      break;
    }
    // A new page starts only when the page is full and entries remain, so no empty page ends the
    // print.
    if (i == frames.size() && j + 1 < total) {
      printer.newPage();
      DrawPageNumber(painter, printer, ++result.pages, g);
      i = 0;
    }
  }
  painter.end();
  return result;
}
