/*
 * Turns a file list view into a printable report and draws it page by page on a QPrinter.
 * ListingReportOf copies the captions, widths and texts of the list's four columns. PrintListing
 * takes the column widths and page breaks from PrintedColumnWidths and PageFirstItems. It then
 * draws every page's header, footer and page number, the caption row on the first page only, and
 * each page's share of the rows.
 */
#include "files/listing_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include "files/file_list_view.h"
#include "files/listing_layout.h"
#include "platform/paths.h"

namespace {

// Font sizes are given in screen pixels (96 per inch).
QFont ReportFont(const char* family, int pixels, double dpi, bool bold, bool italic) {
  QFont font(QString::fromLatin1(family));
  // Screen pixels scaled to the printer: 13 pixels at 600 dpi gives 13 × 600 / 96 + 0.5 = 81.75,
  // so 81 device pixels; the size is never below 1.
  font.setPixelSize(std::max(1, int(pixels * dpi / 96.0 + 0.5)));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

}  // namespace

TListingReport ListingReportOf(const TFileListView& list, const QString& folder) {
  TListingReport report;
  report.header = DisplayFileName(folder);
  // Exactly four columns are copied, whatever the list holds.
  for (int column = 0; column < 4; ++column) {
    report.captions << list.ColumnCaption(column);
    report.listWidths.push_back(list.columnWidth(column));
  }
  report.rows.reserve(std::size_t(list.Count()));
  for (int row = 0; row < list.Count(); ++row) {
    QStringList texts;
    for (int column = 0; column < 4; ++column) texts << list.Text(row, column);
    // The first column holds the file name, which is turned into its display form.
    texts[0] = DisplayFileName(texts[0]);
    report.rows.push_back(texts);
  }
  return report;
}

int PrintListing(QPrinter& printer, const TListingReport& report) {
  // With full-page printing, coordinates run from the paper's edge, so the margins are laid out by
  // hand below.
  printer.setFullPage(true);
  QPainter painter;
  // When the painter cannot start, nothing is drawn and 0 pages are reported.
  if (!painter.begin(&printer)) return 0;
  const double dpi = printer.resolution();
  const QRectF page = printer.pageLayout().fullRectPixels(printer.resolution());
  // One inch is `dpi` device pixels, taken off each side.
  const QRectF body = page.adjusted(dpi, dpi, -dpi, -dpi);

  const QFont headerFont = ReportFont("Times New Roman", 24, dpi, true, false);
  const QFont footerFont = ReportFont("Times New Roman", 13, dpi, false, true);
  const QFont bodyFont = ReportFont("Arial", 13, dpi, false, false);
  QFont captionFont = bodyFont;
  captionFont.setBold(true);
  const double rowHeight = QFontMetricsF(bodyFont, &printer).height() * 1.25;
  const double headerHeight = QFontMetricsF(headerFont, &printer).height() * 1.2;
  const double footerHeight = QFontMetricsF(footerFont, &printer).height() * 1.2;
  // A twenty-fourth of an inch of padding on each side of every cell.
  const double pad = dpi / 24;

  const std::vector<int> widths = PrintedColumnWidths(report.listWidths, int(body.width()));
  // Rows per page is the body height over the row height, truncated. With 40 rows and 100 items
  // the firsts are 0, 39 and 79: the caption takes a row on page one.
  const std::vector<int> firsts = PageFirstItems(int(report.rows.size()), int(body.height() / rowHeight));

  // Draws with whatever font the painter holds, so callers set it first. The first column is
  // left-aligned and the others right-aligned, each text cut with an ellipsis to its cell.
  auto drawRow = [&](double top, const QStringList& texts) {
    double left = body.left();
    for (std::size_t column = 0; column < widths.size(); ++column) {
      // A column narrower than both paddings gets a zero-width cell instead of a negative one.
      const QRectF cell(left + pad, top, std::max(0.0, widths[column] - 2 * pad), rowHeight);
      const QString text = painter.fontMetrics().elidedText(texts.value(int(column)), Qt::ElideRight,
                                                            int(cell.width()));
      painter.drawText(cell, Qt::AlignVCenter | (column == 0 ? Qt::AlignLeft : Qt::AlignRight), text);
      left += widths[column];
    }
  };

  for (std::size_t p = 0; p < firsts.size(); ++p) {
    // Every page after the first starts a new printer page.
    if (p > 0) printer.newPage();
    painter.setFont(headerFont);
    painter.drawText(QRectF(page.left(), page.top() + dpi / 2, page.width(), headerHeight),
                     Qt::AlignHCenter | Qt::AlignTop, report.header);
    painter.setFont(footerFont);
    // The footer's bottom edge sits three quarters of an inch above the page's bottom.
    const QRectF bottom(body.left(), page.bottom() - dpi * 3 / 4 - footerHeight, body.width(), footerHeight);
    painter.drawText(bottom, Qt::AlignLeft | Qt::AlignBottom, report.footer);
    painter.drawText(bottom, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Page %1").arg(p + 1));

    double top = body.top();
    if (p == 0) {
      painter.setFont(captionFont);
      drawRow(top, report.captions);
      top += rowHeight;
    }
    painter.setFont(bodyFont);
    // A page ends at the next page's first item, the last page at the row count.
    const int end = p + 1 < firsts.size() ? firsts[p + 1] : int(report.rows.size());
    for (int item = firsts[p]; item < end; ++item, top += rowHeight) drawRow(top, report.rows[std::size_t(item)]);
  }
  painter.end();
  // PageFirstItems always yields at least one entry, so a successful print reports at least one
  // page.
  return int(firsts.size());
}
