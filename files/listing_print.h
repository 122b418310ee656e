// The printed folder listing: the shown folder as each page's header, a
// table of the list's columns in its current order, "Vistamo Directory
// Report" and "Page n" at the bottom. The same drawing serves the preview,
// the printer and PDF files.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;
class TFileListView;

struct TListingReport {
  QString header;
  QString footer = QStringLiteral("Vistamo Directory Report");
  QStringList captions;
  std::vector<int> listWidths;   // the list's column widths, for the shares
  std::vector<QStringList> rows;  // the list's texts, in its order
};

// The report of `list` as it is shown, with `folder` as the header.
TListingReport ListingReportOf(const TFileListView& list, const QString& folder);

// Draws the report on `printer`: 1-inch margins, the header (Times New Roman,
// 24 pixels, bold) centred half an inch from the top, the captions in bold as
// the first row, the rows in Arial 13 pixels, the footer and the page number
// (Times New Roman 13 pixels, italic) three quarters of an inch from the
// bottom. Returns the number of pages.
int PrintListing(QPrinter& printer, const TListingReport& report);
