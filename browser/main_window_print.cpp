// The browser's printed folder listing: preview, print, printer set-up.
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "browser/main_window.h"
#include "files/file_list_view.h"
#include "files/listing_print.h"
#include "platform/hour_glass.h"

// The printer is made on first use at high resolution in portrait. The same object then serves
// set-up and preview, so choices made in PrinterSetupClick carry into later previews.
QPrinter* TForm1::Printer() {
  if (!fPrinter) {
    fPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    fPrinter->setPageOrientation(QPageLayout::Portrait);
  }
  return fPrinter.get();
}

void TForm1::PrinterSetupClick() {
  QPrintDialog dialog(Printer(), this);
  dialog.exec();
}

void TForm1::PrintDirectoryListingsClick() {
  TListingReport report;
  {
    // The hour glass covers only building the report; its scope ends before the preview opens.
    THourGlass hourGlass;
    report = ListingReportOf(*SLV1, TreeFolder());
  }
  QPrintPreviewDialog preview(Printer(), this);
  preview.setObjectName(QStringLiteral("ListingPreview"));
  // The slot captures report by reference. That holds because preview.exec() runs modally inside
  // this function, while report is still alive.
  connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
          [&report](QPrinter* printer) { PrintListing(*printer, report); });
  if (auto* view = preview.findChild<QPrintPreviewWidget*>()) view->fitInView();
  preview.exec();
}
