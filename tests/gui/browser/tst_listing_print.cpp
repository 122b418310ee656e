// The printed folder listing: column shares and page breaks as plain
// decisions, and the listing printed to PDF and read back: header on every
// page, the rows in the list's order, footer and page numbers.
#include <QPrinter>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>

#include "browser/main_window.h"
#include "files/file_list_view.h"
#include "files/folder_tree.h"
#include "files/listing_layout.h"
#include "files/listing_print.h"
#include "gui_test_main.h"

namespace {

// The text of a PDF, one entry per page; empty when pdftotext is missing.
QStringList PdfPages(const QString& pdf) {
  // Without pdftotext the list is empty and the callers skip rather than fail.
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty()) return {};
  QProcess p;
  p.start(tool, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  // pdftotext ends each page with a form feed, so the piece after the last one is blank and is
  // dropped to make one entry per page.
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Collects the test files' names in the order they appear, so the printed order can be set against
// the list's.
QStringList NamesIn(const QString& text) {
  QStringList names;
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("file\\d{3}\\.jpg")).globalMatch(text);
  while (it.hasNext()) names << it.next().captured();
  return names;
}

}  // namespace

class TestListingPrint : public QObject {
  Q_OBJECT
  QTemporaryDir fDir, fEmpty, fOut;

  QString PrintToPdf(const TFileListView& list, const QString& folder, int* pages) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Named after the item count, so the full and the empty listing write separate files.
    const QString pdf = fOut.filePath(QStringLiteral("listing-%1.pdf").arg(list.Count()));
    printer.setOutputFileName(pdf);
    *pages = PrintListing(printer, ListingReportOf(list, folder));
    return pdf;
  }

 private slots:
  void initTestCase() {
    // Older files have higher numbers, so a date sort turns the name order round.
    for (int i = 0; i < 150; ++i) {
      const QString path = fDir.filePath(QStringLiteral("file%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(i * 100, 'x'));
      f.close();
      const timespec times[2] = {{1600000000 - i * 60, 0}, {1600000000 - i * 60, 0}};
      QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
    }
  }

  void columnWidths_data() {
    QTest::addColumn<QList<int>>("list");
    QTest::addColumn<int>("printable");
    QTest::addColumn<QList<int>>("expected");
    // Shares of the list's widths: the total is 400 and the printable width is 800, so every width
    // doubles, 160 becoming 320.
    QTest::newRow("shares") << QList<int>{160, 60, 50, 130} << 800 << QList<int>{320, 120, 100, 260};
    // 100 split three ways gives 33 each, and the last column takes the remainder: 100 - 66 = 34.
    QTest::newRow("rest to the last") << QList<int>{1, 1, 1} << 100 << QList<int>{33, 33, 34};
    // Zero and negative widths print at 0 and take no share; the other two split 600 evenly.
    QTest::newRow("hidden column") << QList<int>{100, 0, -5, 100} << 600 << QList<int>{300, 0, 0, 300};
    // With no widths at all the columns share the room equally.
    QTest::newRow("no width at all") << QList<int>{0, 0} << 50 << QList<int>{25, 25};
    QTest::newRow("no room") << QList<int>{10, 10} << 0 << QList<int>{0, 0};
  }
  void columnWidths() {
    QFETCH(QList<int>, list);
    QFETCH(int, printable);
    QFETCH(QList<int>, expected);
    const std::vector<int> widths = PrintedColumnWidths(std::vector<int>(list.begin(), list.end()), printable);
    QCOMPARE(QList<int>(widths.begin(), widths.end()), expected);
  }

  void pageBreaks_data() {
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("rowsPerPage");
    QTest::addColumn<QList<int>>("firsts");
    QTest::newRow("empty list: the captions alone") << 0 << 10 << QList<int>{0};
    // The captions take one row of the first page, so 10 rows hold 9 items; the 10th item starts
    // page two, and later pages take 10 each: 9, 19, 29.
    QTest::newRow("first page fits rows less the captions") << 9 << 10 << QList<int>{0};
    QTest::newRow("one more row breaks") << 10 << 10 << QList<int>{0, 9};
    QTest::newRow("full pages after") << 30 << 10 << QList<int>{0, 9, 19, 29};
    // Even with no rows per page each page takes one item, so breaks come at every item.
    QTest::newRow("tiny page still moves on") << 3 << 0 << QList<int>{0, 1, 2};
  }
  void pageBreaks() {
    QFETCH(int, items);
    QFETCH(int, rowsPerPage);
    QFETCH(QList<int>, firsts);
    const std::vector<int> got = PageFirstItems(items, rowsPerPage);
    QCOMPARE(QList<int>(got.begin(), got.end()), firsts);
  }

  void printedInTheListsOrder() {
    TForm1 w;
    w.show();
    QVERIFY(w.STV1->SelectFolder(fDir.path()));
    w.SLV1ColumnClick(3);
    // file000 has the newest time, so it comes first.
    w.SLV1ColumnClick(3);  // newest first
    QStringList shown;
    for (int row = 0; row < w.SLV1->Count(); ++row) shown << w.SLV1->Caption(row);
    QCOMPARE(shown.size(), 150);
    QCOMPARE(shown.front(), QStringLiteral("file000.jpg"));

    int pageCount = 0;
    const QString pdf = PrintToPdf(*w.SLV1, w.TreeFolder(), &pageCount);
    const QStringList pages = PdfPages(pdf);
    if (pages.isEmpty()) QSKIP("pdftotext is not installed (Debian package poppler-utils)");
    QVERIFY(pageCount > 1);
    QCOMPARE(pages.size(), pageCount);
    QStringList printed;
    for (int p = 0; p < pages.size(); ++p) {
      QVERIFY2(pages[p].contains(w.TreeFolder()), qPrintable(pages[p].left(300)));
      QVERIFY(pages[p].contains(QStringLiteral("Vistamo Directory Report")));
      QVERIFY(pages[p].contains(QStringLiteral("Page %1").arg(p + 1)));
      // The column captions print on the first page only, while the folder, title and page number
      // repeat on every page.
      QCOMPARE(pages[p].contains(QStringLiteral("Size (KB)")), p == 0);  // captions once, at the top
      printed << NamesIn(pages[p]);
    }
    QCOMPARE(printed, shown);
  }

  void emptyListPrintsCaptionsOnly() {
    TForm1 w;
    QVERIFY(w.STV1->SelectFolder(fEmpty.path()));
    int pageCount = 0;
    // An empty folder still prints one page holding the captions.
    const QStringList pages = PdfPages(PrintToPdf(*w.SLV1, w.TreeFolder(), &pageCount));
    if (pages.isEmpty()) QSKIP("pdftotext is not installed (Debian package poppler-utils)");
    QCOMPARE(pageCount, 1);
    QVERIFY(pages[0].contains(QStringLiteral("Name (Images)")));
    QVERIFY(pages[0].contains(QStringLiteral("Page 1")));
    QCOMPARE(NamesIn(pages[0]), QStringList());
  }

  void commandOpensThePreview() {
    TForm1 w;
    QVERIFY(w.STV1->SelectFolder(fEmpty.path()));
    QString seen;
    // trigger() blocks in the preview's own event loop; this zero-delay timer runs inside that
    // loop, finds the dialog, notes its name and rejects it so trigger() returns.
    QTimer::singleShot(0, &w, [&] {
      if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
        seen = preview->objectName();
        preview->reject();
      }
    });
    w.PrintDirectoryListings1->trigger();
    QCOMPARE(seen, QStringLiteral("ListingPreview"));
  }
};

VISTAMO_GUI_TEST_MAIN(TestListingPrint)
#include "tst_listing_print.moc"
