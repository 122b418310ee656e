// An album printed to PDF and rendered back by poppler: page count, page
// numbers, captions, and the frame and picture rectangles where the frame
// arithmetic puts them.
#include <QPrinter>

#include "albums/album_print.h"
#include "engine/PGraphic.h"
#include "gui_test_main.h"

namespace {

bool Have(const char* program) { return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(); }

QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// A solid 24-bit picture.
void WriteSolid(const QString& file, int width, int height, TRGB colour) {
  TPixelGraphic g;
  g.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetColor(x, y, colour);
  g.SaveToFile(file.toStdString());
}

// A frame outline: one printer pixel wide, grey where poppler smooths it.
bool Dark(const TPixelGraphic& page, int x, int y) {
  const TRGB c = page.Colors(x, y);
  return (c & 0xFF) < 240 && (c & 0xFF) == ((c >> 8) & 0xFF);
}
bool White(const TPixelGraphic& page, int x, int y) { return page.Colors(x, y) == 0xFFFFFF; }
bool Red(const TPixelGraphic& page, int x, int y) {
  const TRGB c = page.Colors(x, y);
  return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
}

}  // namespace

class TestAlbumPrint : public QObject {
  Q_OBJECT
 private slots:
  void SevenEntriesInTwoByThreeFrames();
  void EmptyAlbumAndUnloadableEntry();
};

void TestAlbumPrint::SevenEntriesInTwoByThreeFrames() {
  if (!Have("pdftoppm") || !Have("pdftotext")) QSKIP("pdftoppm and pdftotext (poppler-utils) are needed");
  QTemporaryDir dir;
  const QString red = dir.filePath("red.png");
  WriteSolid(red, 300, 200, RGBOf(255, 0, 0));
  std::vector<TAlbumEntry> entries;
  for (int i = 0; i < 7; ++i) entries.push_back({red.toStdString(), "Caption " + std::to_string(i + 1), 0});
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(300);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setOutputFileName(dir.filePath("album.pdf"));
  TAlbumPrintSettings s;  // 2 x 3, border 100
  s.printFrames = true;
  s.captionOption = 2;
  s.font.name = "DejaVu Sans";
  s.font.size = 10;
  int calls = 0;
  const TAlbumPrintResult r = PrintAlbum(printer, entries, s, [&](int done, int total) {
    ++calls;
    return done <= total;
  });
  QCOMPARE(r.pages, 2);
  QVERIFY(r.errors.empty());
  QCOMPARE(calls, 7);

  const QString text = Run("pdftotext", {"-layout", dir.filePath("album.pdf"), "-"});
  QCOMPARE(text.count(QChar('\f')), 2);  // one form feed per page
  QVERIFY2(text.contains("Page 1") && text.contains("Page 2"), qPrintable(text));
  QVERIFY(text.contains("Caption 6") && text.contains("Caption 7"));

  Run("pdftoppm", {"-r", "300", "-png", dir.filePath("album.pdf"), dir.filePath("page")});
  TPixelGraphic page1, page2;
  page1.LoadFromFile(dir.filePath("page-1.png").toStdString());
  page2.LoadFromFile(dir.filePath("page-2.png").toStdString());
  QCOMPARE(page1.Width(), 2550);
  QCOMPARE(page1.Height(), 3300);
  // Letter at 300 dpi with 1-inch margins: frames of 975 x 900 from (300, 300).
  // Frame 0's outline: left edge x = 300, top edge y = 300; frame 5's right edge x = 2250.
  QVERIFY(Dark(page1, 300, 750) || Dark(page1, 301, 750));
  QVERIFY(Dark(page1, 700, 300) || Dark(page1, 700, 301));
  QVERIFY(Dark(page1, 2250, 2550) || Dark(page1, 2249, 2550));
  QVERIFY(White(page1, 320, 750));
  // The picture of frame 0: w = 775, h = Round(2/3 * 775) = 517 at (400, 491).
  QVERIFY(Red(page1, 405, 496));
  QVERIFY(Red(page1, 1169, 1002));
  QVERIFY(White(page1, 395, 700));
  QVERIFY(White(page1, 700, 486));
  QVERIFY(White(page1, 1180, 700));
  QVERIFY(White(page1, 700, 1013));
  // Page 2: the seventh entry alone in the top-left frame.
  QVERIFY(Red(page2, 405, 496));
  QVERIFY(White(page2, 1675, 750));
  QVERIFY(White(page2, 1275 + 400 + 5, 496));
}

void TestAlbumPrint::EmptyAlbumAndUnloadableEntry() {
  if (!Have("pdftotext")) QSKIP("pdftotext (poppler-utils) is needed");
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(150);
  printer.setOutputFileName(dir.filePath("empty.pdf"));
  TAlbumPrintResult r = PrintAlbum(printer, {}, TAlbumPrintSettings{});
  QCOMPARE(r.pages, 1);
  QString text = Run("pdftotext", {dir.filePath("empty.pdf"), "-"});
  QCOMPARE(text.count(QChar('\f')), 1);
  QCOMPARE(text.trimmed(), QStringLiteral("Page 1"));

  printer.setOutputFileName(dir.filePath("missing.pdf"));
  const std::string missing = dir.filePath("missing.jpg").toStdString();
  r = PrintAlbum(printer, {{missing, "", 0}}, TAlbumPrintSettings{});
  QCOMPARE(r.pages, 1);
  QCOMPARE(r.errors, std::vector<std::string>{"Can't load graphic file " + missing});
}

VISTAMO_GUI_TEST_MAIN(TestAlbumPrint)
#include "tst_album_print.moc"
